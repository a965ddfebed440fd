#pragma once

#include <cstddef>

namespace quillfen {

// Asks the system to back the not yet touched memory [data, data + bytes)
// with huge pages where it can. A list of a million lines takes tens of
// megabytes; in 4 KiB pages that is tens of thousands of page faults and as
// many misses in the address cache when the memory is read out of order.
// Only advice: nothing fails when the system declines, as Linux does where
// huge pages are turned off, and Windows always does (its large pages need
// a privilege that users do not have).
void AdviseHugePages(void* data, std::size_t bytes);

// Writes a zero to one byte of every page of [data, data + bytes), within
// the range, so that the system hands the pages out now, on this thread: a
// page fault in the middle of the system's own copy into the memory, or
// from many threads writing at random, costs about twice as much.
void TouchPages(void* data, std::size_t bytes);

}  // namespace quillfen
