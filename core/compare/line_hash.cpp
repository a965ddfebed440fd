#include "core/compare/line_hash.h"

#include <cstddef>
#include <cstring>

#include "core/system/random_seed.h"

namespace quillfen {

std::uint64_t ProcessHashSeed() {
    static const std::uint64_t seed = DrawRandomSeed();
    return seed;
}

std::uint64_t HashLine(std::string_view text, std::uint64_t seed) {
    // Eight bytes at a time, each step a full 64 x 64 -> 128 bit multiply
    // folded back to 64 bits, so that every input bit reaches the slot bits
    // (the low ones) and the 32 bits kept in the slot (the high ones).
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    const auto mix = [](std::uint64_t value) {
        const auto product = static_cast<unsigned __int128>(value) * kMultiplier;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    };
    const auto load = [](const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    const char* at = text.data();
    std::size_t remaining = text.size();
    std::uint64_t hash = mix((text.size() ^ 0x243F6A8885A308D3ULL) + seed);
    for (; remaining > 8; remaining -= 8, at += 8) {
        hash = mix(hash ^ load(at));
    }
    // The last one to eight bytes: the word ending at the text's end where
    // the text has that many, else two overlapping halves, else the first,
    // middle and last byte (the length, hashed first, tells the shorter
    // forms apart).
    std::uint64_t last = 0;
    if (text.size() >= 8) {
        last = load(text.data() + text.size() - 8);
    } else if (remaining >= 4) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, at, sizeof low);
        std::memcpy(&high, at + remaining - 4, sizeof high);
        last = low | std::uint64_t{high} << 32;
    } else if (remaining > 0) {
        const auto byte = [&](std::size_t index) {
            return std::uint64_t{static_cast<unsigned char>(at[index])};
        };
        last = byte(0) | byte(remaining / 2) << 8 | byte(remaining - 1) << 16;
    }
    return mix(mix(hash ^ last));
}

}  // namespace quillfen
