/*
 * Feeds the near-miss finder left lines that differ from a right line only in ways such as
 * spacing, width or case, and checks which right entry it names and how it describes the
 * differences. Results are indexed by left line, while the index inside a result counts in the
 * right list. Two tables cover pairs that must match and pairs that must not. The later tests hold
 * the answer steady across several threads and a pane snapshot, then check the stop request, the
 * naming of blank-looking lines and the loose form itself.
 */
#include "core/compare/near_miss.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/compare/missing_lines.h"
#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"
#include "tests/support/line_views.h"

namespace quillfen {
namespace {

using ::testing::ElementsAreArray;

using Kind = Difference::Kind;

// The name becomes part of the test's name through the generator at the end of the table, so it
// must be unique there and made of characters that GoogleTest accepts, without spaces.
struct NearMissCase {
    const char* name;
    std::string left;
    std::string right;
    std::vector<Difference> differences;
};

void PrintTo(const NearMissCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

// GoogleTest finds this through argument-dependent lookup, which does not look into an unnamed
// namespace nested in the type's own. That is why the unnamed namespace is closed before it and
// opened again after it.
void PrintTo(const Difference& d, std::ostream* out) {
    *out << "{kind " << static_cast<int>(d.kind) << ", \"" << d.characters << "\", " << d.left_count
         << ", " << d.right_count << "}";
}

namespace {

class NearMissTest : public ::testing::TestWithParam<NearMissCase> {};

TEST_P(NearMissTest, FindsTheRightLineAndNamesTheDifference) {
    const NearMissCase& c = GetParam();
    // The match stands at 1 and again at 2, behind a line that does not match. Index 1 therefore
    // shows that the earliest match was taken, neither the last one nor simply the head of the
    // list.
    const std::vector<std::string> right = {"unrelated", c.right, c.right};
    const std::vector<std::string> left = {c.left};
    // It really is missing, and reaches the finder as the comparison gives it.
    const auto missing = FindMissingLines(ViewsOf(left), ViewsOf(right));
    // One missing line means one result slot, so this must hold before the first slot is read.
    ASSERT_EQ(missing.size(), 1u);
    const auto found = FindNearMisses(ViewsOf(right), missing);
    ASSERT_TRUE(found[0].has_value());
    EXPECT_EQ(found[0]->right_index, 1u);
    // The order counts here: a case with several differences must list them as the finder reports
    // them, not as a set.
    EXPECT_THAT(found[0]->differences, ElementsAreArray(c.differences));
}

// Fields left out of a difference keep their defaults and are compared too, so a plain letter case
// entry also demands that no characters are named. Counts are left then right: "a  b" against "a
// b" gives 2 and 1. Where one character stands for another, both are named, left before right. In
// the last case the full-width H is reported both for its width and for its case, since the right
// side has a small h, and the no-break space comes last.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NearMissTest,
    ::testing::Values(
        NearMissCase{"NoBreakSpaceAtTheEnd",
                     "홍길동\u00A0",
                     "홍길동",
                     {{Kind::kSpaceAtEnd, "U+00A0 NO-BREAK SPACE"}}},
        NearMissCase{"HangulTypedJamoByJamo",
                     "\u1112\u1169\u11BC\u1100\u1175\u11AF\u1103\u1169\u11BC",
                     "홍길동",
                     {{Kind::kDecomposedHangul}}},
        NearMissCase{"FullWidthForms",
                     "ＡＢＣ123",
                     "ABC123",
                     {{Kind::kFullWidth, "U+FF21 FULLWIDTH LATIN CAPITAL LETTER A"}}},
        NearMissCase{"ZeroWidthSpaceInside",
                     "김\u200B철수",
                     "김철수",
                     {{Kind::kInvisible, "U+200B ZERO WIDTH SPACE"}}},
        NearMissCase{"LetterCase", "Apple", "apple", {{Kind::kLetterCase}}},
        NearMissCase{"TwoSpacesAgainstOne", "a  b", "a b", {{Kind::kSpaceCount, "", 2, 1}}},
        NearMissCase{"NonBreakingHyphen",
                     "well\u2011known",
                     "well-known",
                     {{Kind::kDash, "U+2011 NON-BREAKING HYPHEN / U+002D HYPHEN-MINUS"}}},
        NearMissCase{"CurlyApostrophe",
                     "don\u2019t",
                     "don't",
                     {{Kind::kQuote, "U+2019 RIGHT SINGLE QUOTATION MARK / U+0027 APOSTROPHE"}}},
        NearMissCase{"RightEntryTypedWithABlank", "b", "b ", {{Kind::kRightBlanks}}},
        NearMissCase{"ByteOrderMarkLeftInside",
                     "abc\uFEFFdef",
                     "abcdef",
                     {{Kind::kInvisible, "U+FEFF ZERO WIDTH NO-BREAK SPACE"}}},
        NearMissCase{"IdeographicSpaceBetween",
                     "홍\u3000길동",
                     "홍 길동",
                     {{Kind::kSpaceKind, "U+3000 IDEOGRAPHIC SPACE / U+0020 SPACE"}}},
        NearMissCase{"SeveralAtOnce",
                     "Ｈello\u00A0 ",
                     "hello",
                     {{Kind::kFullWidth, "U+FF28 FULLWIDTH LATIN CAPITAL LETTER H"},
                      {Kind::kLetterCase},
                      {Kind::kSpaceAtEnd, "U+00A0 NO-BREAK SPACE"}}}),
    [](const ::testing::TestParamInfo<NearMissCase>& info) { return info.param.name; });

struct UnmatchedCase {
    const char* name;
    std::string left;
    std::string right;
};

class NearMissUnmatchedTest : public ::testing::TestWithParam<UnmatchedCase> {};

// With a single line on each side, the only slot must stay empty.
TEST_P(NearMissUnmatchedTest, StaysUnmatched) {
    const std::vector<std::string> right = {GetParam().right};
    const std::vector<std::string> left = {GetParam().left};
    EXPECT_FALSE(FindNearMisses(ViewsOf(right), ViewsOf(left))[0].has_value());
}

// Shapes that merely resemble each other, such as "rn" and "m", are no match, and neither are
// Hangul syllables that differ by one final consonant. An empty right entry matches nothing, and
// two blank lines are not paired although their bytes differ.
INSTANTIATE_TEST_SUITE_P(Pairs, NearMissUnmatchedTest,
                         ::testing::Values(UnmatchedCase{"RnIsNotM", "rn", "m"},
                                           UnmatchedCase{"ZeroIsNotO", "0", "O"},
                                           UnmatchedCase{"DifferentSyllables", "가", "각"},
                                           UnmatchedCase{"EmptyRight", "a", ""},
                                           UnmatchedCase{"ALetterDiffers", "홍길동", "홍길둥"},
                                           UnmatchedCase{"BlankAgainstBlank", "\u00A0", " "}),
                         [](const ::testing::TestParamInfo<UnmatchedCase>& info) {
                             return info.param.name;
                         });

TEST(NearMissTest, TheFirstRightEntryOfTheFormIsNamed) {
    const std::vector<std::string> right = {"x", "APPLE", "Apple", "apple"};
    // The first and third lines, the latter with a full-width first letter, share one loose form
    // with right entries 1, 2 and 3, so both must name 1. "pear" has no partner.
    const std::vector<std::string> left = {"aPPle", "pear", "ａpple"};
    const auto found = FindNearMisses(ViewsOf(right), ViewsOf(left), 3);
    // The slots are checked before they are dereferenced below.
    ASSERT_TRUE(found[0] && found[2]);
    EXPECT_EQ(found[0]->right_index, 1u);
    EXPECT_EQ(found[2]->right_index, 1u);
    EXPECT_FALSE(found[1]);
}

TEST(NearMissTest, TheFirstEntryWinsAcrossThreadsAndBlocks) {
    std::vector<std::string> right;
    for (int i = 0; i < 3000; ++i) {
        right.push_back("filler " + std::to_string(i));
    }
    // Each wanted form occurs twice, far apart: "apple" at 1500 and 2900, "filler 7" at 7 and
    // 2999. The lower index must win whichever thread comes upon its entry first.
    right[1500] = "APPLE";
    right[2900] = "Apple";
    right[2999] = "FILLER 7";
    // Three of these lines share one loose form, and two are even identical; each must still get
    // its own answer.
    const std::vector<std::string> left = {"aPPle", "Filler 7", "apPle", "pear", "aPPle"};
    const auto found = FindNearMisses(ViewsOf(right), ViewsOf(left), 4);
    ASSERT_TRUE(found[0] && found[1] && found[2] && found[4]);
    EXPECT_EQ(found[0]->right_index, 1500u);
    EXPECT_EQ(found[1]->right_index, 7u);
    EXPECT_EQ(found[2]->right_index, 1500u);
    EXPECT_EQ(found[4]->right_index, 1500u);
    EXPECT_FALSE(found[3]);
}

TEST(NearMissTest, ASnapshotGivesWhatItsEntriesGive) {
    std::vector<std::string> right;
    for (int i = 0; i < 5000; ++i) {
        // Multiples of 3 get the Latin name and the rest the Hangul one. So "NAME 4998" has a
        // partner, while "name 4" has none, because entry 4 is a Hangul one.
        right.push_back(i % 3 == 0 ? "Name " + std::to_string(i) : "이름 " + std::to_string(i));
    }
    PaneList list;
    list.AppendLines(ViewsOf(right));
    const std::vector<std::string> left = {"name 3", "NAME 4998", "이름  7", "name 4", "이름 4999"};
    const auto from_list = FindNearMisses(ViewsOf(right), ViewsOf(left), 3);
    const auto from_snapshot = FindNearMisses(PaneSnapshot(list), ViewsOf(left), 3);
    ASSERT_EQ(from_snapshot.size(), from_list.size());
    for (std::size_t k = 0; k < left.size(); ++k) {
        ASSERT_EQ(from_snapshot[k].has_value(), from_list[k].has_value()) << left[k];
        if (from_list[k]) {
            EXPECT_EQ(from_snapshot[k]->right_index, from_list[k]->right_index);
            EXPECT_EQ(from_snapshot[k]->differences, from_list[k]->differences);
        }
    }
    // Fixed answers, so that the two sources cannot pass by agreeing on the same wrong result.
    EXPECT_EQ(from_list[0]->right_index, 3u);
    EXPECT_EQ(from_list[2]->right_index, 7u);
    EXPECT_FALSE(from_list[3]);
}

TEST(NearMissTest, ASearchToStopThrows) {
    const std::vector<std::string> right = {"Apple", "pear"};
    const std::vector<std::string> left = {"apple"};
    std::stop_source stop;
    // The stop is asked for before the search begins, so the throw does not depend on timing.
    stop.request_stop();
    const WorkControl control(stop.get_token());
    EXPECT_THROW(FindNearMisses(ViewsOf(right), ViewsOf(left), 2, control), WorkStopped);
}

TEST(NearMissTest, LinesThatLookBlankAreNamed) {
    EXPECT_EQ(DescribeLooksBlank("\u00A0"), "U+00A0 NO-BREAK SPACE");
    // A character that occurs twice is named once, at its first place. A single visible letter, as
    // in the next check, means there is no description at all.
    EXPECT_EQ(DescribeLooksBlank("\u3000\u200B\u3000"),
              "U+3000 IDEOGRAPHIC SPACE, U+200B ZERO WIDTH SPACE");
    EXPECT_FALSE(DescribeLooksBlank("a\u00A0"));
    // Outer blanks go, the full-width letter becomes a small "a", the no-break space and the space
    // after it become one space, and the long dash and curly quote become their ASCII forms.
    EXPECT_EQ(LooseForm("  Ａ\u00A0 B\u2014c\u201Dd "), "a b-c\"d");
}

struct PlainLooseCase {
    std::string line;
    std::string loose;
};

class PlainLooseFormTest : public ::testing::TestWithParam<PlainLooseCase> {};

// Lines of ASCII and Hangul syllables take a short way to their loose form;
// a zero width space, which the loose form drops, sends the same line the
// long way through ICU, and both ways must agree.
TEST_P(PlainLooseFormTest, TheShortWayAgreesWithIcu) {
    const PlainLooseCase& c = GetParam();
    EXPECT_EQ(LooseForm(c.line), c.loose);
    // The added character must be gone before the ends are trimmed: with it in front of " lead",
    // the blank is no longer the first character, yet it must still be dropped.
    EXPECT_EQ(LooseForm(c.line + "\u200B"), c.loose);
    EXPECT_EQ(LooseForm("\u200B" + c.line), c.loose);
}

// Tabs and carriage returns count as blanks, so "a\tb\rc" gives "a b c", and a line of nothing but
// blanks gives an empty form.
INSTANTIATE_TEST_SUITE_P(Lines, PlainLooseFormTest,
                         ::testing::Values(PlainLooseCase{"already loose", "already loose"},
                                           PlainLooseCase{"홍길동 010", "홍길동 010"},
                                           PlainLooseCase{"Kim 홍길동", "kim 홍길동"},
                                           PlainLooseCase{" lead", "lead"},
                                           PlainLooseCase{"trail ", "trail"},
                                           PlainLooseCase{"two  spaces", "two spaces"},
                                           PlainLooseCase{"a\tb\rc", "a b c"},
                                           PlainLooseCase{"\x01control", "\x01control"},
                                           PlainLooseCase{"   ", ""}, PlainLooseCase{"", ""}));

}  // namespace
}  // namespace quillfen
