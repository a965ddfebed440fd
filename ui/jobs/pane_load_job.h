#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "core/pane/pane_list.h"
#include "core/system/file_reading.h"

namespace quillfen {
class RightEntryTable;
class WorkControl;
}  // namespace quillfen

// A file read into a pane's entries, ready to be appended.
struct LoadedFile {
    quillfen::LineChunks entries;
    // How the file was encoded, in words for the user.
    QString encoding;
    // Where asked for (see AddEntryTable): the table that the comparison
    // searches, made of these entries alone, as it would be of a pane that
    // holds nothing else; or what making it threw.
    std::shared_ptr<const quillfen::RightEntryTable> table;
    std::exception_ptr table_failure;
};

// Makes `loaded`'s table, on the threads the table takes. Lets only
// WorkStopped through: a table that cannot be made is told of by its
// failure, once the entries are shown.
void AddEntryTable(LoadedFile& loaded, const quillfen::WorkControl& control);

// The memory that a file's lines may take, asked once they are counted (by
// default the `available` of the whole load), and what they take, told once
// the pane can hold them.
struct RoomForLines {
    std::function<std::optional<std::uint64_t>()> available;
    std::function<void(std::uint64_t bytes)> taken;
};

// Reads `file` (`name` as the user knows it) into entries, each trimmed,
// reporting progress to `control` up to `progress_share` of the whole. Refuses
// with PaneTooLargeError, given `available` bytes of memory: a file too large
// to read, by its size, before any of it is read; then, once it is decoded,
// lines that the pane could not hold, before they are split. Running out of
// memory is reported the same way.
LoadedFile ReadFileIntoEntries(quillfen::FileReading file, const QString& name,
                               std::optional<std::uint64_t> available, double progress_share,
                               quillfen::WorkControl& control, const RoomForLines& room = {});

// A file to read, opened on the thread that reads it; with its entries'
// table (see AddEntryTable) where asked for.
struct FileToRead {
    std::function<quillfen::FileReading()> open;
    QString name;
    bool with_table = false;
};

// What became of each of two files read at once: its entries, or what its
// reading threw.
using FileReadOutcome = std::variant<LoadedFile, std::exception_ptr>;
struct TwoFilesRead {
    FileReadOutcome first;
    FileReadOutcome second;
};

// How far each of two files read at once has come, as the fractions that
// ReadFileIntoEntries reports; 0 until its reading first reports.
struct TwoFilesProgress {
    std::atomic<double> first{0.0};
    std::atomic<double> second{0.0};
};

// Reads two files as ReadFileIntoEntries does, the second on a thread of its
// own, each followed by its table where asked for, so that the table of one
// is made while the other is still read; and reports to `control` when either has come further
// (`progress` tells how far each). Each is checked against `available` as though it were read alone
// after the other: the second's lines may take only the memory that the first's leave. Throws only
// WorkStopped.
TwoFilesRead ReadTwoFilesIntoEntries(const FileToRead& first, const FileToRead& second,
                                     std::optional<std::uint64_t> available, double progress_share,
                                     TwoFilesProgress& progress, quillfen::WorkControl& control);
