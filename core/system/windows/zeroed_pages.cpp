/*
 * Reserves and commits zeroed pages in one call, and releases them whole.
 */
#include "core/system/zeroed_pages.h"

#include <windows.h>

#include <new>

namespace quillfen {

void* ZeroedPages::Map(std::size_t bytes) {
    void* const data = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    return data;
}

// The size goes unused: MEM_RELEASE requires zero and frees the entire reservation.
void ZeroedPages::Unmap(void* data, std::size_t) {
    ::VirtualFree(data, 0, MEM_RELEASE);
}

}  // namespace quillfen
