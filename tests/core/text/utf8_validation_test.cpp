/*
 * Holds IsValidUtf8 against fixed answers and against IsValidUtf8OneByOne. The table of named
 * sequences pins both functions to known results; the other two tests only compare one function
 * with the other, first over a grid of four-byte strings, then over random joins of short pieces.
 * A mistake shared by both functions would pass those comparisons, so a boundary that matters
 * needs a row in the table as well.
 */
#include "core/text/utf8_validation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quillfen {
namespace {

using namespace std::string_literals;

struct ValidationCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string bytes;
    bool valid;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
void PrintTo(const ValidationCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8ValidationTest : public ::testing::TestWithParam<ValidationCase> {};

// The texts are checked 16 bytes at a time: every case must give the same
// answer wherever it falls against those blocks, at the start, across a
// block's end, and at the very end of the text.
TEST_P(Utf8ValidationTest, FollowsTheStandardAtEveryPosition) {
    const ValidationCase& c = GetParam();
    // Forty offsets take the sequence through each of the 16 places in a block at least twice,
    // once with a whole block of plain letters before it.
    for (std::size_t offset = 0; offset < 40; ++offset) {
        // The empty tail leaves a cut sequence at the very end of the text; the 38-byte one puts
        // ASCII after it, which can't complete it, so the expected answer stays the same.
        for (const std::string& after : {""s, "tail after it, long enough for a block"s}) {
            const std::string text = std::string(offset, 'a') + c.bytes + after;
            EXPECT_EQ(IsValidUtf8(text), c.valid) << "offset " << offset << ", " << after.size();
            EXPECT_EQ(IsValidUtf8OneByOne(text), c.valid) << "offset " << offset;
        }
    }
}

// Valid rows sit on the edges of the allowed ranges and invalid ones just past them: ED 9F BF is
// U+D7FF, while ED A0 80 would be U+D800, a surrogate. The Nul row needs its s suffix, since a
// plain literal would end at the zero byte and repeat Empty.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8ValidationTest,
    ::testing::Values(ValidationCase{"Empty", "", true}, ValidationCase{"Nul", "\0"s, true},
                      ValidationCase{"TwoBytes", "\xC2\x80\xDF\xBF", true},
                      ValidationCase{"Hangul", "\xED\x95\x9C\xEA\xB8\x80", true},
                      ValidationCase{"LastBeforeSurrogates", "\xED\x9F\xBF", true},
                      ValidationCase{"FourBytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
                      ValidationCase{"StrayContinuation", "\x80", false},
                      ValidationCase{"ContinuationAfterTwoBytes", "\xC3\xA9\xA9", false},
                      ValidationCase{"OverlongTwo", "\xC1\xBF", false},
                      ValidationCase{"OverlongThree", "\xE0\x9F\xBF", false},
                      ValidationCase{"OverlongFour", "\xF0\x8F\xBF\xBF", false},
                      ValidationCase{"Surrogate", "\xED\xA0\x80", false},
                      ValidationCase{"AboveLastCharacter", "\xF4\x90\x80\x80", false},
                      ValidationCase{"LeadF5", "\xF5\x80\x80\x80", false},
                      ValidationCase{"ByteFF", "\xFF", false},
                      ValidationCase{"CutTwo", "\xC3", false},
                      ValidationCase{"CutThree", "\xED\x95", false},
                      ValidationCase{"CutFour", "\xF0\x9F\x98", false},
                      ValidationCase{"LeadThenAscii", "\xE0z\x80", false},
                      ValidationCase{"FourBytesTooLong", "\xF0\x9F\x98\x80\x80", false},
                      ValidationCase{"Cp949Hangul", "\xC7\xD1\xB1\xDB", false}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return info.param.name; });

// Every two-byte start, and every first two bytes of a longer sequence with
// a choice of what follows, at the places that matter for the blocks.
TEST(Utf8ValidationTest, BlocksAgreeWithOneByOneOnEveryLeadAndSecondByte) {
    // One ASCII byte, both ends of the continuation range 80 to BF, and the leads of a two-byte
    // and a four-byte sequence.
    const unsigned char followers[] = {0x41, 0x80, 0xBF, 0xC2, 0xF0};
    for (int lead = 0; lead < 256; ++lead) {
        for (int second = 0; second < 256; ++second) {
            for (const unsigned char third : followers) {
                for (const unsigned char fourth : followers) {
                    const std::string sequence{static_cast<char>(lead), static_cast<char>(second),
                                               static_cast<char>(third), static_cast<char>(fourth)};
                    // From 13 the four bytes split three and one across the first block's end,
                    // from 14 two and two, from 15 one and three; from 0 they stay together.
                    for (const std::size_t offset : {0u, 13u, 14u, 15u}) {
                        const std::string text = std::string(offset, 'a') + sequence;
                        ASSERT_EQ(IsValidUtf8(text), IsValidUtf8OneByOne(text))
                            << std::hex << lead << ' ' << second << ' ' << int{third} << ' '
                            << int{fourth} << " at " << std::dec << offset;
                    }
                }
            }
        }
    }
}

// Longer texts mixing valid sequences with stray bytes, as broken files have them.
TEST(Utf8ValidationTest, BlocksAgreeWithOneByOneOnMixedTexts) {
    // The order matters: the index list below picks the pieces that are valid alone, leaving out
    // 5, 6, 7 and 9.
    const std::string pieces[] = {
        "a",    " ",           "\xED\x95\x9C", "\xC3\xA9",     "\xF0\x9F\x98\x80",
        "\x80", "\xED",        "\xF4\x90",     "\xE0\xA0\x80", "\xC7\xD1",
        "\r\n", "\xEF\xBB\xBF"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    int valid = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i) {
            // Mostly good pieces, so that many texts are valid as a whole.
            const std::size_t piece =
                random() % 8 == 0
                    ? random() % std::size(pieces)
                    : std::vector<std::size_t>{0, 1, 2, 3, 4, 8, 10, 11}[random() % 8];
            text += pieces[piece];
        }
        // Validity can't be told from the pieces picked: ED followed by two stray 80 bytes joins
        // into a valid character.
        const bool expected = IsValidUtf8OneByOne(text);
        valid += expected ? 1 : 0;
        ASSERT_EQ(IsValidUtf8(text), expected) << ::testing::PrintToString(text);
    }
    // A bad piece comes up about once in 24 picks, which leaves roughly half the texts valid; the
    // wide bounds catch a change of the mix that makes nearly all of them alike.
    EXPECT_GT(valid, 1000);
    EXPECT_LT(valid, 19000);
}

}  // namespace
}  // namespace quillfen
