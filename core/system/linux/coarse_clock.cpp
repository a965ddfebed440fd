/*
 * Reads the kernel's coarse wall clock, cheaper to read but advancing only with the timer tick,
 * and falls back on the ordinary system clock when that fails.
 */
#include "core/system/coarse_clock.h"

#include <time.h>

namespace quillfen {

std::chrono::system_clock::time_point CoarseNow() {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) {
        return std::chrono::system_clock::now();
    }
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

}  // namespace quillfen
