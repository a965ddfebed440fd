#pragma once

#include <cstddef>

namespace quillfen {

// Asks the kernel to back the not yet touched memory [data, data + bytes)
// with huge pages where it can. A list of a million lines takes tens of
// megabytes; in 4 KiB pages that is tens of thousands of page faults and as
// many misses in the address cache when the memory is read out of order.
// Only advice: nothing fails when the kernel declines.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace quillfen
