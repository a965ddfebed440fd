/*
 * Finds this program's own folder, checks a program for execute permission and replaces the
 * running process with it.
 */
#include "core/system/process_start.h"

#include <unistd.h>

#include <cerrno>

namespace quillfen {

std::filesystem::path ThisProgramsFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path(".") : self.parent_path();
}

bool IsRunnable(const std::filesystem::path& program) {
    return ::access(program.c_str(), X_OK) == 0;
}

std::error_code HandOverTo(const std::filesystem::path& program, char* argv[]) {
    ::execv(program.c_str(), argv);
    // Reached only when execv failed, since on success it does not return.
    return {errno, std::system_category()};
}

}  // namespace quillfen
