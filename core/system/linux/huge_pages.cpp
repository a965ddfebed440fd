#include "core/system/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace quillfen {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kPage = 4096;

}  // namespace

void AdviseHugePages(void* data, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t aligned_begin = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t aligned_end = (begin + bytes) & ~(kHugePage - 1);
    if (aligned_end > aligned_begin) {
        // From the page that holds the start: memory from malloc starts just
        // past the start of its mapping, which may be where a huge page does.
        // The advice is declined where the kernel has huge pages turned off;
        // the memory then works as before.
        const std::uintptr_t page_begin = begin & ~(kPage - 1);
        ::madvise(reinterpret_cast<void*>(page_begin), aligned_end - page_begin, MADV_HUGEPAGE);
    }
}

}  // namespace quillfen
