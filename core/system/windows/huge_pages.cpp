// Large pages on Windows need a privilege that users do not have, so the
// advice is no advice.
#include "core/system/huge_pages.h"

#include <algorithm>
#include <cstdint>

namespace quillfen {
namespace {

constexpr std::uintptr_t kPage = 4096;

}  // namespace

void AdviseHugePages(void*, std::size_t) {}

void TouchPages(void* data, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    auto* const memory = static_cast<volatile char*>(data);
    for (std::uintptr_t page = begin & ~(kPage - 1); page < begin + bytes; page += kPage) {
        memory[std::max(page, begin) - begin] = 0;
    }
}

}  // namespace quillfen
