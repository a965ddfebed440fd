/*
 * Maps and unmaps private anonymous memory, which the kernel fills with zeros.
 */
#include "core/system/zeroed_pages.h"

#include <sys/mman.h>

#include <new>

#include "core/system/huge_pages.h"

namespace quillfen {

void* ZeroedPages::Map(std::size_t bytes) {
    void* const data =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap fails with MAP_FAILED, which a null check would miss.
    if (data == MAP_FAILED) {
        throw std::bad_alloc();
    }
    AdviseHugePages(data, bytes);
    return data;
}

void ZeroedPages::Unmap(void* data, std::size_t bytes) {
    ::munmap(data, bytes);
}

}  // namespace quillfen
