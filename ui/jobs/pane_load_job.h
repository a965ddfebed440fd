#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/pane/pane_list.h"
#include "core/system/file_reading.h"

namespace quillfen {
class WorkControl;
}  // namespace quillfen

// A file read into a pane's entries, ready to be appended.
struct LoadedFile {
    quillfen::LineChunks entries;
    // How the file was encoded, in words for the user.
    QString encoding;
};

// Reads `file` (`name` as the user knows it) into entries, each trimmed,
// reporting progress to `control` up to `progress_share` of the whole. Refuses
// with PaneTooLargeError, given `available` bytes of memory: a file too large
// to read, by its size, before any of it is read; then, once it is decoded,
// lines that the pane could not hold, before they are split. Running out of
// memory is reported the same way.
LoadedFile ReadFileIntoEntries(quillfen::FileReading file, const QString& name,
                               std::optional<std::uint64_t> available, double progress_share,
                               quillfen::WorkControl& control);
