/*
 * Gives file failures one exception type that carries the operation, the path and an error code.
 * The code's category tells its source: the system's errno, or a FileProblem found by the program
 * itself. Both go through the FileError constructor, which puts the operation and path into the
 * message.
 */
#include "core/system/file_error.h"

#include <cerrno>

namespace quillfen {
namespace {

class FileProblemCategoryImpl : public std::error_category {
  public:
    const char* name() const noexcept override { return "quillfen-file"; }
    std::string message(int value) const override {
        // An error code can hold any int, so a value that matches no case falls through to the
        // text after the switch.
        switch (static_cast<FileProblem>(value)) {
            case FileProblem::kNotRegularFile:
                return "Not a regular file";
            case FileProblem::kLockedByAnotherProgram:
                return "Locked by another program";
            case FileProblem::kChangedWhileRead:
                return "Changed by another program while being read";
            case FileProblem::kHeldOpenByAnotherProgram:
                return "Held open by another program that shares no writing";
        }
        return "Unknown problem";
    }
};

std::string DescribeOperation(FileOperation operation) {
    switch (operation) {
        case FileOperation::kOpen:
            return "cannot open";
        case FileOperation::kRead:
            return "cannot read";
        case FileOperation::kCreateDirectory:
            return "cannot create directory";
        case FileOperation::kWrite:
            return "cannot write";
        case FileOperation::kClose:
            return "cannot close";
    }
    return "cannot use";
}

}  // namespace

const std::error_category& FileProblemCategory() {
    // Error categories compare by address, so every code must refer to this one object. It is
    // built on the first call, which the language makes safe across threads.
    static const FileProblemCategoryImpl category;
    return category;
}

std::error_code make_error_code(FileProblem problem) {
    return {static_cast<int>(problem), FileProblemCategory()};
}

FileError::FileError(FileOperation operation, std::filesystem::path path, std::error_code reason)
    : std::system_error(reason, DescribeOperation(operation) + " " + path.string()),
      operation_(operation),
      path_(std::move(path)) {}

void ThrowLastError(FileOperation operation, const std::filesystem::path& path) {
    // Call this straight after the failing call, since another library call in between may
    // overwrite errno.
    throw FileError(operation, path, std::error_code(errno, std::generic_category()));
}

}  // namespace quillfen
