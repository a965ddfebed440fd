#pragma once

#include <cstdint>

namespace quillfen::detail {

// The legacy Korean code page (Microsoft's code page 949, unified Hangul code),
// as ICU's "windows-949" converter defines it, decoded strictly. The table is
// built once, on first use.

// The character of the two-byte sequence `lead`, `trail`, or 0 when the pair
// is not a valid character.
char16_t Cp949Pair(std::uint8_t lead, std::uint8_t trail);

}  // namespace quillfen::detail
