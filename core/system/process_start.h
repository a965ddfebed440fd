#pragma once

#include <filesystem>
#include <system_error>

namespace quillfen {

// The folder of this program's own file, or "." when the system cannot say.
std::filesystem::path ThisProgramsFolder();

// Whether `program` is a file this user may run.
bool IsRunnable(const std::filesystem::path& program);

// Hands the command line `argv` on to `program`: on Linux the process
// becomes it, on Windows it is started on its own and this process may end.
// Returns only on Windows or on failure, with the system's reason (empty
// when started).
std::error_code HandOverTo(const std::filesystem::path& program, char* argv[]);

}  // namespace quillfen
