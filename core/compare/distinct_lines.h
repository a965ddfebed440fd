#pragma once

#include <string_view>
#include <vector>

#include "core/compare/case_folding.h"

namespace quillfen {

// `lines` with each line only at its first place: a line equal to one
// before it (with LetterCase::kIgnored, also one that differs from it only
// in case) is dropped. Found on `threads` threads, in the room of `lines`.
std::vector<std::string_view> FirstOfEachLine(std::vector<std::string_view> lines,
                                              LetterCase letter_case, unsigned threads);

}  // namespace quillfen
