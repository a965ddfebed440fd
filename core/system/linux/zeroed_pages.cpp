#include "core/system/zeroed_pages.h"

#include <sys/mman.h>

#include <new>
#include <utility>

#include "core/system/huge_pages.h"

namespace quillfen {

ZeroedPages::ZeroedPages(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) {
        return;
    }
    data_ = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data_ == MAP_FAILED) {
        data_ = nullptr;
        throw std::bad_alloc();
    }
    AdviseHugePages(data_, bytes);
}

void ZeroedPages::HandOutShare(unsigned index, unsigned count) const {
    const std::size_t begin = size_ / count * index;
    const std::size_t end = index + 1 == count ? size_ : size_ / count * (index + 1);
    TouchPages(static_cast<char*>(data_) + begin, end - begin);
}

ZeroedPages::~ZeroedPages() {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
    }
}

ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) {
            ::munmap(data_, size_);
        }
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace quillfen
