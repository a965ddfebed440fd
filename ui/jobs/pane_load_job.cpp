#include "ui/jobs/pane_load_job.h"

#include <QCoreApplication>
#include <new>
#include <utility>

#include "core/text/text_file_reading.h"
#include "ui/jobs/job_runner.h"
#include "ui/pane_capacity.h"
#include "words/encoding_text.h"
#include "words/file_name.h"

LoadedFile ReadFileIntoEntries(quillfen::FileReading file, const QString& name,
                               std::optional<std::uint64_t> available, double progress_share,
                               JobControl& control) {
    try {
        RefuseFileTooLargeToRead(name, file.size().value_or(0), available);
        quillfen::TextFileLines read = quillfen::ReadTextFileLines(
            std::move(file), [&](double done) { control.Report(progress_share * done); });
        RefuseLinesPaneCannotHold(name, read.lines.size(), read.lines.text().size(), available);
        LoadedFile loaded;
        loaded.encoding = DescribeEncoding(read.encoding, read.lines_in_other_encoding,
                                           read.damaged_lines, read.lines_with_nul);
        control.ThrowIfAbandoned();
        loaded.entries = quillfen::EntryChunksOf(std::move(read.lines));
        return loaded;
    } catch (const std::bad_alloc&) {
        throw PaneTooLargeError(
            QCoreApplication::translate("PaneCapacity", "메모리가 부족합니다:\n") +
            DisplayedFileName(name));
    }
}
