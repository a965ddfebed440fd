/*
 * Tells in what two lines of the same loose form differ, and names the characters of a line that
 * looks blank. DescribeDifferences first records what trimming and normalization would hide, then
 * brings both lines to NFC and lets DifferenceWalk step through their code points side by side.
 * What the walk finds goes into a Differences, which keeps the first few kinds, so whatever is
 * added earlier has precedence. Character names and properties come from ICU.
 */
#include "core/compare/near_miss_differences.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>

#include "core/compare/near_miss_loose_form.h"
#include "core/text/trim.h"

namespace quillfen {
namespace {

// "U+00A0 NO-BREAK SPACE".
std::string Named(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // Zeroed so that the test below also holds when ICU writes nothing. A character without a
    // name, such as the tab, is given by its code alone, "U+0009".
    char name[128] = {};
    UErrorCode status = U_ZERO_ERROR;
    u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    return U_SUCCESS(status) && name[0] != '\0' ? std::string(code) + " " + name : code;
}

// Characters such as U+200B ZERO WIDTH SPACE, which take no visible room and don't have the
// White_Space property.
bool IsInvisible(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool IsUnicodeWhiteSpace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// Counts single jamo, not whole syllables: U+1112 U+1161 U+11AB are three of them, while the
// syllable U+D55C that NFC makes of them is not one.
bool IsDecomposedHangul(char32_t c) {
    const auto type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_HANGUL_SYLLABLE_TYPE);
    return type == U_HST_LEADING_JAMO || type == U_HST_VOWEL_JAMO || type == U_HST_TRAILING_JAMO;
}

std::string LooseFormOf(std::u32string_view points) {
    return LooseForm(Utf8Of(points));
}

// Collects differences, one of each kind (a full-width form and another
// compatibility character count as one), the first ones found.
class Differences {
  public:
    void Add(Difference::Kind kind, std::string characters = {}) {
        Add(Difference{kind, std::move(characters)});
    }
    // A further difference of a known group is dropped, and so is anything after the fourth. The
    // group serves only for this comparison; what is kept has its own kind.
    void Add(Difference difference) {
        const auto same_kind = [&](const Difference& known) {
            return Group(known.kind) == Group(difference.kind);
        };
        if (found_.size() < kMost && std::none_of(found_.begin(), found_.end(), same_kind)) {
            found_.push_back(std::move(difference));
        }
    }
    std::vector<Difference> Take() { return std::move(found_); }

  private:
    static constexpr std::size_t kMost = 4;
    static Difference::Kind Group(Difference::Kind kind) {
        return kind == Difference::Kind::kFullWidth ? Difference::Kind::kCompatibility : kind;
    }
    std::vector<Difference> found_;
};

// Names each distinct character once, in order of first appearance: a space, a no-break space and
// another space give "U+0020 SPACE, U+00A0 NO-BREAK SPACE".
std::string NamesOf(std::u32string_view run) {
    std::string names;
    std::u32string seen;
    for (const char32_t c : run) {
        if (seen.find(c) == std::u32string::npos) {
            seen += c;
            names += (names.empty() ? "" : ", ") + Named(c);
        }
    }
    return names;
}

// The full-width forms of the visible ASCII characters, from '!' to '~'. The ideographic space
// U+3000 lies outside and is handled as white space.
bool IsFullWidthForm(char32_t c) {
    return c >= 0xFF01 && c <= 0xFF5E;
}

// The length of the run that starts at `at`, or 0 if the text ends there or the first character
// doesn't belong.
std::size_t RunOf(std::u32string_view text, std::size_t at, bool (*in_run)(char32_t)) {
    std::size_t end = at;
    while (end < text.size() && in_run(text[end])) {
        ++end;
    }
    return end - at;
}

// Walks two lines of the same loose form side by side, NFC each, and adds
// what tells them apart where they part.
class DifferenceWalk {
  public:
    DifferenceWalk(std::u32string left, std::u32string right, Differences& found)
        : left_(std::move(left)), right_(std::move(right)), found_(found) {}

    // Every step moves at least one index forward, so the loop ends. The order matters: white
    // space and invisible characters are taken before the test for an ended side, so a trailing
    // run of them is reported as such and not as more text.
    void Run() {
        while (i_ < left_.size() || j_ < right_.size()) {
            if (StepOverSame() || StepOverSpaces() || StepOverInvisible()) {
                continue;
            }
            if (i_ >= left_.size() || j_ >= right_.size()) {
                AddTheRest();
                return;
            }
            StepOverUnlike();
        }
    }

  private:
    bool StepOverSame() {
        // Equal white space is left to StepOverSpaces, which needs whole runs. For "a b" against
        // "a  b", stepping over the first space here would leave one extra space that looks like
        // white space on one side only.
        if (i_ < left_.size() && j_ < right_.size() && left_[i_] == right_[j_] &&
            !IsUnicodeWhiteSpace(left_[i_])) {
            ++i_;
            ++j_;
            return true;
        }
        return false;
    }

    bool StepOverSpaces() {
        const bool left_space = i_ < left_.size() && IsUnicodeWhiteSpace(left_[i_]);
        const bool right_space = j_ < right_.size() && IsUnicodeWhiteSpace(right_[j_]);
        if (!left_space && !right_space) {
            return false;
        }
        const std::size_t left_run = left_space ? RunOf(left_, i_, IsUnicodeWhiteSpace) : 0;
        const std::size_t right_run = right_space ? RunOf(right_, j_, IsUnicodeWhiteSpace) : 0;
        if (left_run > 0 && right_run > 0) {
            AddBothRuns(left_run, right_run);
        } else {
            AddOneRun(left_run, right_run);
        }
        i_ += left_run;
        j_ += right_run;
        return true;
    }

    // White space on both sides: of other lengths, or of other kinds.
    void AddBothRuns(std::size_t left_run, std::size_t right_run) {
        if (left_run != right_run) {
            found_.Add({Difference::Kind::kSpaceCount, {}, left_run, right_run});
        }
        for (std::size_t k = 0; k < std::min(left_run, right_run); ++k) {
            if (left_[i_ + k] != right_[j_ + k]) {
                found_.Add(Difference::Kind::kSpaceKind,
                           Named(left_[i_ + k]) + " / " + Named(right_[j_ + k]));
                return;
            }
        }
    }

    // White space on one side only: before, after or inside the text.
    void AddOneRun(std::size_t left_run, std::size_t right_run) {
        const bool at_start = i_ == 0 && j_ == 0;
        const std::u32string_view run = left_run > 0
                                            ? std::u32string_view(left_).substr(i_, left_run)
                                            : std::u32string_view(right_).substr(j_, right_run);
        // Looks only at the side that has the run. With "ab" against "a b" the run sits at index 1
        // of 3 and ends at 2, so it is reported as being between. A run that is both at the start
        // and at the end counts as at the start.
        const bool at_end =
            left_run > 0 ? i_ + left_run == left_.size() : j_ + right_run == right_.size();
        found_.Add(at_start ? Difference::Kind::kSpaceAtStart
                   : at_end ? Difference::Kind::kSpaceAtEnd
                            : Difference::Kind::kSpaceBetween,
                   NamesOf(run));
    }

    // Takes one character a call, the left side first. One that stands in the same place on both
    // sides has already been passed by StepOverSame.
    bool StepOverInvisible() {
        if (i_ < left_.size() && IsInvisible(left_[i_])) {
            found_.Add(Difference::Kind::kInvisible, Named(left_[i_]));
            ++i_;
            return true;
        }
        if (j_ < right_.size() && IsInvisible(right_[j_])) {
            found_.Add(Difference::Kind::kInvisible, Named(right_[j_]));
            ++j_;
            return true;
        }
        return false;
    }

    // One side has ended: the other goes on.
    void AddTheRest() {
        // Run calls this with one side ended and the other not, so the index read is in range.
        // Only the first remaining character is named, and the walk ends there.
        const char32_t rest = i_ < left_.size() ? left_[i_] : right_[j_];
        found_.Add(i_ < left_.size() ? Difference::Kind::kMoreOnTheLeft
                                     : Difference::Kind::kMoreOnTheRight,
                   Named(rest));
    }

    // Two characters that differ, and neither is white space or invisible.
    void StepOverUnlike() {
        const char32_t a = left_[i_];
        const char32_t b = right_[j_];
        // The tests go from the narrow to the wide, so a pair that differs only in case, or in the
        // style of dash or quote, gets that kind and not the general one.
        if (u_foldCase(static_cast<UChar32>(a), U_FOLD_CASE_DEFAULT) ==
            u_foldCase(static_cast<UChar32>(b), U_FOLD_CASE_DEFAULT)) {
            found_.Add(Difference::Kind::kLetterCase);
        } else if ((IsDash(a) || a == '-') && (IsDash(b) || b == '-')) {
            found_.Add(Difference::Kind::kDash, Named(a) + " / " + Named(b));
        } else if (IsQuotePair(a, b)) {
            found_.Add(Difference::Kind::kQuote, Named(a) + " / " + Named(b));
        } else if (StepOverCompatibility()) {
            // StepOverCompatibility has already moved both indices, perhaps by different amounts,
            // so the single steps below must be skipped.
            return;
        } else {
            found_.Add(Difference::Kind::kOther, Named(a) + " / " + Named(b));
        }
        ++i_;
        ++j_;
    }

    // An ASCII character stands for itself and others go through QuoteFor. Both must come to the
    // same mark, and that mark must be ' or ", so a single quote against a double one is no pair.
    static bool IsQuotePair(char32_t a, char32_t b) {
        const char quote_a = a < 0x80 ? static_cast<char>(a) : QuoteFor(a);
        const char quote_b = b < 0x80 ? static_cast<char>(b) : QuoteFor(b);
        return quote_a != 0 && quote_a == quote_b && (quote_a == '\'' || quote_a == '"');
    }

    // A compatibility character (full width, a ligature) against what it
    // stands for, which may be several characters long.
    bool StepOverCompatibility() {
        const std::u32string_view left(left_);
        const std::u32string_view right(right_);
        const std::string one_left = LooseFormOf(left.substr(i_, 1));
        const std::string one_right = LooseFormOf(right.substr(j_, 1));
        // Tries the shortest match first. For the ligature U+FB01 against "fi", length 1 compares
        // it with "f" and fails, and length 2 matches, so the left index moves by 1 and the right
        // by 2. The bounds are tested because substr would silently cut a longer request short.
        for (std::size_t length = 1; length <= 4; ++length) {
            if (j_ + length <= right.size() && one_left == LooseFormOf(right.substr(j_, length))) {
                AddCompatibility(left[i_]);
                // The loose forms match regardless of case, while NFKC keeps it: full-width U+FF21
                // against "a" becomes "A" against "a", so a difference in case is added as well.
                if (Normalized(Utf8Of(left.substr(i_, 1)), NormalForm::kNfkc) !=
                    Normalized(Utf8Of(right.substr(j_, length)), NormalForm::kNfkc)) {
                    found_.Add(Difference::Kind::kLetterCase);
                }
                i_ += 1;
                j_ += length;
                return true;
            }
            if (i_ + length <= left.size() && one_right == LooseFormOf(left.substr(i_, length))) {
                AddCompatibility(right[j_]);
                i_ += length;
                j_ += 1;
                return true;
            }
        }
        return false;
    }

    void AddCompatibility(char32_t odd) {
        found_.Add(
            IsFullWidthForm(odd) ? Difference::Kind::kFullWidth : Difference::Kind::kCompatibility,
            Named(odd));
    }

    const std::u32string left_;
    const std::u32string right_;
    Differences& found_;
    // Everything before i_ on the left and j_ on the right has been dealt with. The two drift
    // apart when one side has extra characters, so they can't be replaced by one index.
    std::size_t i_ = 0;
    std::size_t j_ = 0;
};

}  // namespace

// Gives the names of a line's characters if none of them can be seen, and nothing for an empty
// line or one with visible text. A line of U+00A0 and U+200B gives "U+00A0 NO-BREAK SPACE, U+200B
// ZERO WIDTH SPACE".
std::optional<std::string> DescribeLooksBlank(std::string_view line) {
    // Any visible ASCII character settles it at once.
    if (std::any_of(line.begin(), line.end(),
                    [](char byte) { return byte > 0x20 && byte < 0x7F; })) {
        return std::nullopt;
    }
    const std::u32string points = CodePoints(line);
    // The empty case is tested by itself because all_of is true for an empty range. The test for
    // codes below 0x20 adds control characters such as U+0001, which are neither white space nor
    // ignorable.
    if (points.empty() || !std::all_of(points.begin(), points.end(), [](char32_t c) {
            return IsUnicodeWhiteSpace(c) || IsInvisible(c) || c < 0x20;
        })) {
        return std::nullopt;
    }
    return NamesOf(points);
}

std::vector<Difference> DescribeDifferences(std::string_view left_line,
                                            std::string_view right_line) {
    Differences found;
    // Recorded now because the walk gets the right line trimmed and can't see these blanks.
    if (Trim(right_line) != right_line) {
        found.Add(Difference::Kind::kRightBlanks);
    }
    // With both lines in NFC, an "e" followed by U+0301 equals U+00E9, so the walk doesn't report
    // mere differences of composition.
    const std::string left_utf8 = Normalized(left_line, NormalForm::kNfc);
    const std::string right_utf8 = Normalized(Trim(right_line), NormalForm::kNfc);
    const auto decomposed = [](std::string_view original, std::string_view composed) {
        const std::u32string points = CodePoints(original);
        // Both conditions are needed: a lone jamo such as U+1100 is left unchanged by NFC, and a
        // line may change for reasons that have nothing to do with Hangul.
        return original != composed &&
               std::any_of(points.begin(), points.end(), IsDecomposedHangul);
    };
    if (decomposed(left_line, left_utf8) || decomposed(Trim(right_line), right_utf8)) {
        found.Add(Difference::Kind::kDecomposedHangul);
    }
    DifferenceWalk(CodePoints(left_utf8), CodePoints(right_utf8), found).Run();
    return found.Take();
}

}  // namespace quillfen
