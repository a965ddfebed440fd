#include "ui/jobs/pane_load_job.h"

#include <QCoreApplication>
#include <new>
#include <utility>

#include "core/text/line_splitting.h"
#include "core/text/text_file_reading.h"
#include "ui/pane_capacity.h"
#include "words/encoding_text.h"
#include "words/file_name.h"

namespace {

// Share of a load's progress that reading and decoding the file take;
// splitting it into lines takes the rest.
constexpr double kShareOfReadingAndDecoding = 0.5;

}  // namespace

LoadedFile ReadFileIntoEntries(quillfen::FileReading file, const QString& name,
                               std::optional<std::uint64_t> available, double progress_share,
                               quillfen::WorkControl& control) {
    try {
        RefuseFileTooLargeToRead(name, file.size().value_or(0), available);
        const double read_share = progress_share * kShareOfReadingAndDecoding;
        quillfen::WorkControl reading = control.Part(0.0, read_share);
        quillfen::DecodedText text = quillfen::ReadDecodedText(std::move(file), reading);
        // Counted before the split, which makes a view of every line: a file
        // of short lines costs the views many times its size. The count is
        // the split's.
        text.line_runs.CountLines(text.utf8);
        RefuseLinesPaneCannotHold(name, text.line_runs.LineCount(), text.utf8.size(), available);
        quillfen::WorkControl splitting = control.Part(read_share, progress_share);
        quillfen::TextFileLines read = quillfen::SplitDecodedText(std::move(text), splitting);
        LoadedFile loaded;
        loaded.encoding = DescribeEncoding(read.encoding, read.lines_in_other_encoding,
                                           read.damaged_lines, read.lines_with_nul);
        control.ThrowIfStopped();
        loaded.entries = quillfen::EntryChunksOf(std::move(read.lines));
        return loaded;
    } catch (const std::bad_alloc&) {
        throw PaneTooLargeError(
            QCoreApplication::translate("PaneCapacity", "메모리가 부족합니다:\n") +
            DisplayedFileName(name));
    }
}
