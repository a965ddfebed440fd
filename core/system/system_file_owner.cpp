// The ownership of a descriptor, the same on every system; closing it is
// each system's own (CloseDescriptor).
#include <utility>

#include "core/system/file_error.h"
#include "core/system/system_file.h"

namespace quillfen {

SystemFile::SystemFile(SystemFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

SystemFile& SystemFile::operator=(SystemFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            CloseDescriptor(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

SystemFile::~SystemFile() {
    if (descriptor_ >= 0) {
        CloseDescriptor(descriptor_);
    }
}

void SystemFile::Close() {
    const int descriptor = std::exchange(descriptor_, -1);
    // After a failed close the descriptor is gone all the same: never retry it.
    if (descriptor >= 0 && !CloseDescriptor(descriptor)) {
        ThrowLastError(FileOperation::kClose, path_);
    }
}

}  // namespace quillfen
