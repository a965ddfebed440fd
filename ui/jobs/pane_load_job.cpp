#include "ui/jobs/pane_load_job.h"

#include <QCoreApplication>
#include <new>

#include "core/text/text_file_reading.h"
#include "ui/jobs/job_runner.h"
#include "ui/pane_capacity.h"
#include "words/encoding_text.h"
#include "words/file_name.h"

LoadedFile ReadFileIntoEntries(const std::filesystem::path& path, const QString& name,
                               std::optional<std::uint64_t> available, double progress_share,
                               JobControl& control) {
    try {
        quillfen::TextFileLines file = quillfen::ReadTextFileLines(
            path, [&](double done) { control.Report(progress_share * done); },
            [&](const quillfen::TextShape& shape) {
                RefuseLinesPaneCannotHold(name, shape.lines, shape.text_bytes, available);
            });
        LoadedFile loaded;
        loaded.encoding = DescribeEncoding(file.encoding, file.lines_in_other_encoding,
                                           file.damaged_lines, file.lines_with_nul);
        control.ThrowIfAbandoned();
        loaded.entries = quillfen::EntryChunksOf(std::move(file.lines));
        return loaded;
    } catch (const std::bad_alloc&) {
        throw PaneTooLargeError(
            QCoreApplication::translate("PaneCapacity", "메모리가 부족합니다:\n") +
            DisplayedFileName(name));
    }
}
