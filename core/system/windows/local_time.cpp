/*
 * Breaks a clock moment down into local calendar fields, to the whole second, through the C
 * runtime.
 */
#include "core/system/local_time.h"

#include <time.h>

namespace quillfen {

std::tm LocalTime(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    ::localtime_s(&local, &seconds);
    return local;
}

}  // namespace quillfen
