#pragma once

#include <chrono>
#include <ctime>

namespace quillfen {

// The calendar date and time of day of `moment` in the system's time zone.
std::tm LocalTime(std::chrono::system_clock::time_point moment);

}  // namespace quillfen
