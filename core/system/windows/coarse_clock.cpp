#include "core/system/coarse_clock.h"

#include <windows.h>

namespace quillfen {

std::chrono::system_clock::time_point CoarseNow() {
    // The system time as of the last clock tick, without the precise one's
    // interpolation; in 100 ns units since 1601.
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    constexpr std::uint64_t kTicksFrom1601To1970 = 116444736000000000ULL;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(
                static_cast<std::int64_t>(ticks - kTicksFrom1601To1970))));
}

}  // namespace quillfen
