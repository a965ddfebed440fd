// How pages are handed out, the same on every system; mapping them is each
// system's own (ZeroedPages::Map).
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/system/huge_pages.h"
#include "core/system/zeroed_pages.h"

namespace quillfen {
namespace {

constexpr std::uintptr_t kPage = 4096;

}  // namespace

// Writes a zero into each page, so it must run before data is stored there; volatile keeps the
// compiler from dropping the writes.
void TouchPages(void* data, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    auto* const memory = static_cast<volatile char*>(data);
    // Starts at the page boundary at or below `begin`: for 5000 bytes from 4196, pages 4096 and
    // 8192 are written at offsets 0 and 3996.
    for (std::uintptr_t page = begin & ~(kPage - 1); page < begin + bytes; page += kPage) {
        memory[std::max(page, begin) - begin] = 0;
    }
}

ZeroedPages::ZeroedPages(std::size_t bytes) : size_(bytes) {
    if (bytes != 0) {
        data_ = Map(bytes);
    }
}

void ZeroedPages::HandOutShare(unsigned index, unsigned count) const {
    const std::size_t begin = size_ / count * index;
    // The last share takes the remainder: 10 bytes among 4 give 2, 2, 2 and 4.
    const std::size_t end = index + 1 == count ? size_ : size_ / count * (index + 1);
    TouchPages(static_cast<char*>(data_) + begin, end - begin);
}

ZeroedPages::~ZeroedPages() {
    if (data_ != nullptr) {
        Unmap(data_, size_);
    }
}

// The source is left null, so its destructor unmaps nothing.
ZeroedPages::ZeroedPages(ZeroedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& other) noexcept {
    // Without this check, self-assignment would unmap the block and keep its address.
    if (this != &other) {
        if (data_ != nullptr) {
            Unmap(data_, size_);
        }
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace quillfen
