#include "core/system/zeroed_pages.h"

#include <windows.h>

#include <new>
#include <utility>

#include "core/system/huge_pages.h"

namespace quillfen {
namespace {

void Release(void* data) {
    if (data != nullptr) {
        ::VirtualFree(data, 0, MEM_RELEASE);
    }
}

}  // namespace

ZeroedPages::ZeroedPages(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) {
        return;
    }
    data_ = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (data_ == nullptr) {
        throw std::bad_alloc();
    }
}

void ZeroedPages::HandOutShare(unsigned index, unsigned count) const {
    const std::size_t begin = size_ / count * index;
    const std::size_t end = index + 1 == count ? size_ : size_ / count * (index + 1);
    TouchPages(static_cast<char*>(data_) + begin, end - begin);
}

ZeroedPages::~ZeroedPages() {
    Release(data_);
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept {
    if (this != &other) {
        Release(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace quillfen
