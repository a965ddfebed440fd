#pragma once

#include <chrono>

namespace quillfen {

// The time of day from the system's coarse clock: exact to a few
// milliseconds, and several times cheaper to ask than the precise one, for
// work that asks once a line and only needs the date.
std::chrono::system_clock::time_point CoarseNow();

}  // namespace quillfen
