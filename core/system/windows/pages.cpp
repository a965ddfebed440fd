// huge_pages.h and zeroed_pages.h on Windows. Large pages there need a
// privilege that users do not have, so the advice is no advice.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "core/system/huge_pages.h"
#include "core/system/zeroed_pages.h"

namespace quillfen {
namespace {

// Must be a power of two, because TouchPages makes its rounding mask from it.
constexpr std::uintptr_t kPage = 4096;

void Release(void* data) {
    // MEM_RELEASE gives back a whole reservation and demands size 0, so no length is passed. Null
    // is what an empty or moved-from object holds.
    if (data != nullptr) {
        ::VirtualFree(data, 0, MEM_RELEASE);
    }
}

}  // namespace

void AdviseHugePages(void*, std::size_t) {}

void TouchPages(void* data, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    auto* const memory = static_cast<volatile char*>(data);
    // Starts at the page that holds `begin`, and the max keeps the write inside the range. With
    // begin 0x1800 and 0x1000 bytes, the pages 0x1000 and 0x2000 are touched at offsets 0 and
    // 0x800.
    for (std::uintptr_t page = begin & ~(kPage - 1); page < begin + bytes; page += kPage) {
        memory[std::max(page, begin) - begin] = 0;
    }
}

ZeroedPages::ZeroedPages(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) {
        return;
    }
    // Committed pages read as zero and get physical memory only when first touched.
    data_ = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (data_ == nullptr) {
        throw std::bad_alloc();
    }
}

void ZeroedPages::HandOutShare(unsigned index, unsigned count) const {
    const std::size_t begin = size_ / count * index;
    // The last share takes the remainder: 10 bytes in 3 shares give 0-3, 3-6 and 6-10.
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
