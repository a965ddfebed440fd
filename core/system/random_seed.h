#pragma once

#include <cstdint>

namespace quillfen {

// 64 bits from the system's random source, for seeding hashes once a run.
std::uint64_t DrawRandomSeed();

}  // namespace quillfen
