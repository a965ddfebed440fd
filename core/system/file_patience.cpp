// Patience with a file that another program holds, the same on every system:
// for the lock and for an open that the other program's sharing shuts out.
// One try is each system's own (ExclusiveFileLock::TryLockOnce,
// TryOpenRegularFileForAppendingOnce).
#include <optional>
#include <thread>
#include <utility>

#include "core/system/file_error.h"
#include "core/system/system_file.h"

namespace quillfen {
namespace {

// Tries `try_once` until it succeeds, pausing between tries; false once
// `patience` has passed without success.
template <typename TryOnce>
bool TryPatiently(std::chrono::milliseconds patience, TryOnce try_once) {
    constexpr auto kRetryPause = std::chrono::milliseconds(20);
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (!try_once()) {
        if (std::chrono::steady_clock::now() >= give_up) {
            return false;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    return true;
}

}  // namespace

SystemFile OpenRegularFileForAppending(const std::filesystem::path& path,
                                       std::chrono::milliseconds patience) {
    std::optional<SystemFile> file;
    // The last try's file is kept: none when patience ran out.
    TryPatiently(patience, [&] {
        file = TryOpenRegularFileForAppendingOnce(path);
        return file.has_value();
    });
    if (!file) {
        throw FileError(FileOperation::kOpen, path, FileProblem::kHeldOpenByAnotherProgram);
    }
    return std::move(*file);
}

ExclusiveFileLock::ExclusiveFileLock(const SystemFile& file, std::chrono::milliseconds patience)
    : file_(file) {
    if (!TryPatiently(patience, [&] { return TryLockOnce(file_); })) {
        throw FileError(FileOperation::kWrite, file_.path(), FileProblem::kLockedByAnotherProgram);
    }
}

ExclusiveFileLock::~ExclusiveFileLock() {
    Unlock(file_);
}

}  // namespace quillfen
