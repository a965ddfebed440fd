#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/pane/pane_snapshot.h"

namespace quillfen {

class TextEntries;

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
    // SPACE"), several joined by ", ", the two sides' by " / ".
    std::string characters = {};
    // For kSpaceCount: the lengths of the two runs.
    std::size_t left_count = 0;
    std::size_t right_count = 0;

    bool operator==(const Difference&) const = default;
};

// A missing line that the right list holds in another form: the first such
// right entry and what tells the two apart.
struct NearMiss {
    std::size_t right_index = 0;
    std::vector<Difference> differences;
};

// The form in which two lines count as the same line in another form: ICU's
// NFKC with case folding (which also drops default-ignorable characters such
// as U+200B and U+FEFF), every run of white space made one space and trimmed,
// and dash, minus and quote variants made '-', ' and ". Nothing looser.
std::string LooseForm(std::string_view line);

// For each of `missing` (lines that `right` does not hold exactly), the first
// entry of `right` with the same loose form, and the differences; nothing
// for a line without one. Builds its index of `right` only when there is
// something to look up, on `threads` threads. Once `stop` is requested it
// stops soon, giving an answer that means nothing.
std::vector<std::optional<NearMiss>> FindNearMisses(std::span<const std::string_view> right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads = 1,
                                                    const std::stop_token& stop = {});

// The same with `right` read where a pane snapshot's chunks hold it.
std::vector<std::optional<NearMiss>> FindNearMisses(const PaneSnapshot& right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads = 1,
                                                    const std::stop_token& stop = {});

// The same with `right` read where a text holds it.
std::vector<std::optional<NearMiss>> FindNearMisses(const TextEntries& right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads = 1,
                                                    const std::stop_token& stop = {});

// What a line that looks blank holds ("U+00A0 NO-BREAK SPACE, …"), or nothing
// when it shows something: only white space and invisible characters.
std::optional<std::string> DescribeLooksBlank(std::string_view line);

// How `left` and `right`, two lines of the same loose form, differ: at most
// a few differences, one of each kind, most telling first.
std::vector<Difference> DescribeDifferences(std::string_view left, std::string_view right);

}  // namespace quillfen
