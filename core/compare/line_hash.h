#pragma once

#include <cstdint>
#include <string_view>

namespace quillfen {

// The key of this process's line hashes: drawn once from the system's random
// source, so that no file can be made in advance whose lines all fall into the
// same few slots of a table.
std::uint64_t ProcessHashSeed();

// The hash of `line` under `seed`. Every input bit reaches both halves: the
// low 32 bits choose a line's slot, the high 32 are kept in it.
std::uint64_t HashLine(std::string_view line, std::uint64_t seed);

}  // namespace quillfen
