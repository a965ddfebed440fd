#include "core/system/random_seed.h"

#include <sys/random.h>

#include <cerrno>

namespace quillfen {

std::uint64_t DrawRandomSeed() {
    std::uint64_t seed = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&seed);
    std::size_t have = 0;
    while (have < sizeof seed) {
        const ssize_t count = ::getrandom(bytes + have, sizeof seed - have, 0);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // No random source at all: the address of this function still
            // differs from run to run under address space randomisation.
            return reinterpret_cast<std::uintptr_t>(&DrawRandomSeed) * 0x9E3779B97F4A7C15ULL;
        }
        have += static_cast<std::size_t>(count);
    }
    return seed;
}

}  // namespace quillfen
