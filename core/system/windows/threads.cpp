#include "core/system/threads.h"

#include <windows.h>

#include <algorithm>
#include <bit>

namespace quillfen {

unsigned UsableThreads() {
    // The processors of the process's affinity mask (start /affinity, a job
    // object); a machine of more than 64 splits them into groups, of which a
    // process starts in one.
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    int count = 1;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) != 0) {
        count = std::popcount(static_cast<std::uint64_t>(process_mask));
    }
    return static_cast<unsigned>(std::clamp(count, 1, 16));
}

std::uint64_t ThisProcessId() {
    return ::GetCurrentProcessId();
}

}  // namespace quillfen
