#pragma once

#include <cstddef>
#include <string_view>

namespace quillfen {

// Whether `bytes` are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). Checks 16 bytes at a time where the processor can.
bool IsValidUtf8(std::string_view bytes);

// The same answer, one sequence after the other: for processors without the
// block instructions, for the ends of texts, and as the plain statement of the
// rules that the block check must agree with.
bool IsValidUtf8OneByOne(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at `at`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at);

}  // namespace quillfen
