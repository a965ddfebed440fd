// The lock's patience, the same on every system; one try is each system's
// own (TryLockOnce).
#include <thread>

#include "core/system/file_error.h"
#include "core/system/system_file.h"

namespace quillfen {

ExclusiveFileLock::ExclusiveFileLock(const SystemFile& file, std::chrono::milliseconds patience)
    : file_(file) {
    constexpr auto kRetryPause = std::chrono::milliseconds(20);
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (!TryLockOnce(file_)) {
        if (std::chrono::steady_clock::now() >= give_up) {
            throw FileError(FileOperation::kWrite, file_.path(),
                            FileProblem::kLockedByAnotherProgram);
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

ExclusiveFileLock::~ExclusiveFileLock() {
    Unlock(file_);
}

}  // namespace quillfen
