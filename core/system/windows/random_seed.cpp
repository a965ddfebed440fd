#include "core/system/random_seed.h"

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

namespace quillfen {

std::uint64_t DrawRandomSeed() {
    std::uint64_t seed = 0;
    if (::BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&seed), sizeof seed,
                          BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        // No random source at all: the address of this function still
        // differs from run to run under address space randomisation.
        return reinterpret_cast<std::uintptr_t>(&DrawRandomSeed) * 0x9E3779B97F4A7C15ULL;
    }
    return seed;
}

}  // namespace quillfen
