/*
 * Runs UnfinishedUtf8Bytes over short byte strings and checks how many bytes at the end begin a
 * character whose other bytes have yet to come.
 */
#include "core/system/unfinished_utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quillfen {
namespace {

struct UnfinishedCase {
    const char* name;
    // Made from a literal, so it would end at the first zero byte; a case with one inside needs an
    // explicit length.
    std::string_view bytes;
    // Never more than 3, since a UTF-8 character has at most four bytes.
    std::size_t unfinished;
};

void PrintTo(const UnfinishedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnfinishedUtf8Test : public ::testing::TestWithParam<UnfinishedCase> {};

TEST_P(UnfinishedUtf8Test, CountsTheFirstBytesOfACharacterCutOffAtTheEnd) {
    EXPECT_EQ(UnfinishedUtf8Bytes(GetParam().bytes), GetParam().unfinished);
}

// The lead byte tells the length: ED begins three bytes, so "a\xED\x95" lacks one and counts 2,
// while the whole character counts 0.
INSTANTIATE_TEST_SUITE_P(
    Ends, UnfinishedUtf8Test,
    ::testing::Values(UnfinishedCase{"Empty", "", 0}, UnfinishedCase{"Ascii", "ab", 0},
                      // 한 is ED 95 9C, é is C3 A9, U+1F600 is F0 9F 98 80.
                      UnfinishedCase{"WholeHangul", "a\xED\x95\x9C", 0},
                      UnfinishedCase{"HangulCutAfterOne", "a\xED", 1},
                      UnfinishedCase{"HangulCutAfterTwo", "a\xED\x95", 2},
                      UnfinishedCase{"TwoBytesCutAfterOne", "\xC3", 1},
                      UnfinishedCase{"WholeTwoBytes", "\xC3\xA9", 0},
                      UnfinishedCase{"FourBytesCutAfterThree", "\xF0\x9F\x98", 3},
                      UnfinishedCase{"WholeFourBytes", "\xF0\x9F\x98\x80", 0},
                      // Continuation bytes that no lead byte begins: nothing
                      // that what follows could finish.
                      UnfinishedCase{"StrayContinuationBytes", "a\x80\x80\x80", 0},
                      UnfinishedCase{"ContinuationBytesAlone", "\x80\x80", 0}),
    [](const ::testing::TestParamInfo<UnfinishedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillfen
