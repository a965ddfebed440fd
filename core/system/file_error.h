#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace quillfen {

// What the program was doing with a file when it failed.
enum class FileOperation { kOpen, kRead, kCreateDirectory, kWrite, kClose };

// Reasons the program itself finds, beyond the system's own error codes.
enum class FileProblem {
    kNotRegularFile = 1,
    kLockedByAnotherProgram,
    kChangedWhileRead,
    kHeldOpenByAnotherProgram
};

const std::error_category& FileProblemCategory();
std::error_code make_error_code(FileProblem problem);

// A file operation that failed: which one, on which path, and the system's reason.
class FileError : public std::system_error {
  public:
    FileError(FileOperation operation, std::filesystem::path path, std::error_code reason);

    FileOperation operation() const { return operation_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    FileOperation operation_;
    std::filesystem::path path_;
};

// Throws a FileError for `path` with the reason in errno.
[[noreturn]] void ThrowLastError(FileOperation operation, const std::filesystem::path& path);

}  // namespace quillfen

template <>
struct std::is_error_code_enum<quillfen::FileProblem> : std::true_type {};
