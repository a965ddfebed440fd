/*
 * Asks the kernel for the calling thread's processor mask and for the process number.
 */
#include "core/system/threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace quillfen {

unsigned UsableThreads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count =
        ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    // A mask of 64 processors gives 16; a failed call gives 1.
    return static_cast<unsigned>(std::clamp(count, 1, 16));
}

std::uint64_t ThisProcessId() {
    return static_cast<std::uint64_t>(::getpid());
}

}  // namespace quillfen
