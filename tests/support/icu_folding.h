#pragma once

// Test helper: ICU's own case folding, in UTF-16, without the program's
// shortcuts, to hold the program's folding against.

#include <unicode/stringoptions.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace quillfen {

inline std::string FoldedByIcu(std::string_view line) {
    std::string folded;
    icu::UnicodeString::fromUTF8(icu::StringPiece(line.data(), static_cast<int32_t>(line.size())))
        .foldCase(U_FOLD_CASE_DEFAULT)
        .toUTF8String(folded);
    return folded;
}

}  // namespace quillfen
