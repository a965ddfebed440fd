/*
 * Checks that facts gathered piece by piece, whether a text is valid UTF-8 and how many of its
 * lines hold a NUL, equal those of the whole text. A PieceChecks is first told how many pieces to
 * expect, then takes each with its index and offset, in whatever order they come, and is last
 * asked about the whole text. The answer is empty when the pieces do not account for that text.
 */
#include "core/text/piece_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/text/utf8_validation.h"

namespace quillfen {
namespace {

using namespace std::string_literals;

struct PieceChecksCase {
    const char* name;
    std::string text;
    bool valid_utf8;
    std::size_t lines_with_nul;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PieceChecksCase; failures then show the name instead of the raw bytes.
void PrintTo(const PieceChecksCase& c, std::ostream* out) {
    *out << c.name;
}

class PieceChecksTest : public ::testing::TestWithParam<PieceChecksCase> {};

// Pieces of every size from one byte on, so that every sequence and every
// line is cut at each of its bytes, checked in an order of their own: the
// facts put together must be those of the whole text.
TEST_P(PieceChecksTest, PiecesCutAnywhereGiveTheWholeTextsFacts) {
    const PieceChecksCase& c = GetParam();
    // The whole-text functions are held to the table first, so a failure further down points at
    // the joining of pieces.
    ASSERT_EQ(IsValidUtf8(c.text), c.valid_utf8);
    ASSERT_EQ(CountLinesWithNul(c.text), c.lines_with_nul);
    std::mt19937 random(7);
    // The last two sizes give the whole text as one piece, and a piece size past its end. For the
    // empty text the loop runs once with no pieces, and facts are still due.
    for (std::size_t size = 1; size <= c.text.size() + 1; ++size) {
        std::vector<std::size_t> indices;
        for (std::size_t offset = 0; offset < c.text.size(); offset += size) {
            indices.push_back(indices.size());
        }
        std::shuffle(indices.begin(), indices.end(), random);
        PieceChecks checks;
        checks.Expect(indices.size());
        for (const std::size_t index : indices) {
            // Offsets follow from the index, and substr shortens the last piece: 5 bytes in pieces
            // of 2 give offsets 0, 2 and 4, the last with 1 byte.
            checks.Take(index, index * size, std::string_view(c.text).substr(index * size, size));
        }
        const std::optional<BytesFacts> facts = checks.Of(c.text);
        ASSERT_TRUE(facts) << "pieces of " << size;
        EXPECT_EQ(facts->valid_utf8, c.valid_utf8) << "pieces of " << size;
        EXPECT_EQ(facts->lines_with_nul, c.lines_with_nul) << "pieces of " << size;
    }
}

// Lines are counted, not NULs: in NulsOnSeveralLines the empty line and "b" hold none, which
// leaves 4 of 6. The s suffix keeps the bytes after a literal's first NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, PieceChecksTest,
    ::testing::Values(
        PieceChecksCase{"Ascii", "one\ntwo\r\nthree\rfour", true, 0},
        PieceChecksCase{"SequencesOfEveryLength",
                        "a\xC3\xA9 \xEA\xB0\x80\n\xF0\x9F\x98\x80z\xEA\xB0\x80", true, 0},
        PieceChecksCase{"AStrayContinuationByte", "\xEA\xB0\x80\n\x80\xEA\xB0\x80", false, 0},
        PieceChecksCase{"FourContinuationBytes", "\xF0\x9F\x98\x80\x80 x", false, 0},
        PieceChecksCase{"ASequenceCutShort", "\xEA\xB0\n\xEA\xB0\x80", false, 0},
        PieceChecksCase{"ASequenceCutShortAtTheEnd", "\xEA\xB0\x80\xEA\xB0", false, 0},
        PieceChecksCase{"AnOverlongForm", "ab\xE0\x80\xAF", false, 0},
        PieceChecksCase{"ASurrogate", "\xED\xA0\x80", false, 0},
        PieceChecksCase{"CP949", "\xC7\xD1\xB1\xDB\n", false, 0},
        PieceChecksCase{"NulsOnOneLongLine", "a\0b\0\0c\0d\0e\0f\0\ng"s, true, 1},
        PieceChecksCase{"NulsOnSeveralLines", "\0\n\na\0\r\n\0\0\rb\r\0"s, true, 4},
        PieceChecksCase{"UTF16WithoutAMark", "a\0b\0\n\0\xAC\0\n\0"s, false, 3},
        PieceChecksCase{"Empty", "", true, 0}),
    [](const ::testing::TestParamInfo<PieceChecksCase>& info) { return info.param.name; });

TEST(PieceChecksTest, PiecesThatLeaveBytesOutTellNothing) {
    const std::string text = "first line\nsecond line\n";
    PieceChecks gap;
    gap.Expect(2);
    gap.Take(0, 0, std::string_view(text).substr(0, 5));
    // The first piece covers bytes 0 to 4 and this one starts at 6, so byte 5 is in neither.
    gap.Take(1, 6, std::string_view(text).substr(6));
    EXPECT_FALSE(gap.Of(text));
    PieceChecks short_of_the_end;
    short_of_the_end.Expect(1);
    short_of_the_end.Take(0, 0, std::string_view(text).substr(0, 5));
    EXPECT_FALSE(short_of_the_end.Of(text));
    PieceChecks one_not_told;
    // The two pieces cover every byte, yet a third was announced, and that alone must keep the
    // answer empty.
    one_not_told.Expect(3);
    one_not_told.Take(0, 0, std::string_view(text).substr(0, 5));
    one_not_told.Take(1, 5, std::string_view(text).substr(5));
    EXPECT_FALSE(one_not_told.Of(text));
}

}  // namespace
}  // namespace quillfen
