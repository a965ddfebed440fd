#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/pane/pane_list.h"

class JobControl;

// A file read into a pane's entries, ready to be appended.
struct LoadedFile {
    quillfen::LineChunks entries;
    // How the file was encoded, in words for the user.
    QString encoding;
};

// Reads the file at `path` (`name` as the user knows it) into entries, each
// trimmed, reporting progress to `control` up to `progress_share` of the
// whole. Refuses, with PaneTooLargeError, a file whose lines would not fit
// in `available` bytes; running out of memory is reported the same way.
LoadedFile ReadFileIntoEntries(const std::filesystem::path& path, const QString& name,
                               std::optional<std::uint64_t> available, double progress_share,
                               JobControl& control);
