#include "core/system/memory_room.h"

#include <windows.h>

#include <algorithm>

namespace quillfen {

std::optional<std::uint64_t> AvailableMemoryBytes() {
    // The physical memory free or freeable now, and what is left of the
    // process's address space; a job's limit shows in neither.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (::GlobalMemoryStatusEx(&status) == 0) {
        return std::nullopt;
    }
    return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
}

}  // namespace quillfen
