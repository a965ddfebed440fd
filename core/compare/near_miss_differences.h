#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

// One thing that tells apart two lines of the same loose form; the words for
// the user are made from it where the user's language is known.
struct Difference {
    enum class Kind {
        kRightBlanks,       // the right line has blanks around it
        kDecomposedHangul,  // Hangul written jamo by jamo (NFD)
        kSpaceCount,        // runs of white space of different lengths
        kSpaceKind,         // white space of another kind: characters "A / B"
        kSpaceAtStart,      // white space before the text on one side
        kSpaceAtEnd,        // white space after it on one side
        kSpaceBetween,      // white space inside it on one side
        kInvisible,         // an invisible character on one side
        kMoreOnTheLeft,     // the left line goes on past the right one
        kMoreOnTheRight,    // and the other way round
        kLetterCase,        // capital against small letters
        kDash,              // dash variants: "A / B"
        kQuote,             // quote variants: "A / B"
        kFullWidth,         // a full-width form against what it stands for
        kCompatibility,     // another compatibility character (a ligature, ...)
        kOther,             // anything else: "A / B"
    };
    Kind kind = Kind::kOther;
    // The characters involved, with their Unicode names ("U+00A0 NO-BREAK
    // SPACE"), several joined by ", ", the two sides' by " / ". Given here, so
    // that braces that leave it out do not count as missing it (GCC's
    // -Wmissing-field-initializers).
    std::string characters = {};  // NOLINT(readability-redundant-member-init)
    // For kSpaceCount: the lengths of the two runs.
    std::size_t left_count = 0;
    std::size_t right_count = 0;

    bool operator==(const Difference&) const = default;
};

// What a line that looks blank holds ("U+00A0 NO-BREAK SPACE, …"), or nothing
// when it shows something: only white space and invisible characters.
std::optional<std::string> DescribeLooksBlank(std::string_view line);

// How `left` and `right`, two lines of the same loose form, differ: at most
// a few differences, one of each kind, most telling first.
std::vector<Difference> DescribeDifferences(std::string_view left, std::string_view right);

}  // namespace quillfen
