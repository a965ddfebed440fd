#pragma once

#include <filesystem>
#include <string>

#include "core/system/progress.h"

namespace quillfen {

// Reads `descriptor` up to its end; `path` names it in errors. A regular file
// is read from where its descriptor stands, in pieces shared among threads,
// and left standing at its end; `progress` hears the share read so far, now
// and then, on the caller's thread. Throws FileError(Read).
std::string ReadToEnd(int descriptor, const std::filesystem::path& path,
                      const ProgressCallback& progress = {});

// Opens the regular file at `path` and reads it whole. Throws FileError.
std::string ReadWholeFile(const std::filesystem::path& path, const ProgressCallback& progress = {});

}  // namespace quillfen
