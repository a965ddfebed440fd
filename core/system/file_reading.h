#pragma once

#include <filesystem>
#include <string>

#include "core/system/progress.h"

namespace quillfen {

// Reads `descriptor` up to its end; `path` names it in errors. A regular file
// is read from where its descriptor stands, in pieces shared among threads,
// and left standing at its end; `progress` hears the share read so far, now
// and then, on the caller's thread. Throws FileError(Read), with
// FileProblem::ChangedWhileRead for a regular file that came up short of the
// size it had when the reading began and no longer has that size: another
// program cut it, and what came would be a part of it.
std::string ReadToEnd(int descriptor, const std::filesystem::path& path,
                      const ProgressCallback& progress = {});

// For tests of a file that changes while it is read: `hook`, when set, is
// called with the file's path once a regular file's size has been taken and
// before any of its bytes are read, on the reading thread; it may change the
// file as another program could at that moment. Unset (nullptr) otherwise.
using SizeTakenHook = void (*)(const std::filesystem::path& path);
void SetSizeTakenHook(SizeTakenHook hook);

// Opens the regular file at `path` and reads it whole. Throws FileError.
std::string ReadWholeFile(const std::filesystem::path& path, const ProgressCallback& progress = {});

}  // namespace quillfen
