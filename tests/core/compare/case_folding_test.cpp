#include "core/compare/case_folding.h"

#include <gtest/gtest.h>

#include <unicode/casemap.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <string>

#include "tests/support/icu_folding.h"

namespace quillfen {
namespace {

struct FoldCase {
    const char* name;
    std::string line;
    std::string folded;
};

class CaseFoldedTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(CaseFoldedTest, FoldsAsUnicodeSays) {
    const FoldCase& c = GetParam();
    std::string out = "left over from before";
    EXPECT_EQ(CaseFolded(c.line, out), c.folded);
    EXPECT_EQ(FoldedByIcu(c.line), c.folded);
    EXPECT_EQ(HashCaseFolded(c.line, 7), HashCaseFolded(c.folded, 7));
    EXPECT_TRUE(SameCaseFolded(c.line, c.folded));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CaseFoldedTest,
    ::testing::Values(FoldCase{"SmallAscii", "abc 123", "abc 123"},
                      FoldCase{"AsciiCapitals", "Seoul ABC", "seoul abc"},
                      FoldCase{"HangulAndAscii", "홍길동 Seoul", "홍길동 seoul"},
                      FoldCase{"SharpSIsDoubleS", "Straße", "strasse"},
                      FoldCase{"CapitalSharpS", "STRAẞE", "strasse"},
                      FoldCase{"GreekSigmas", "ΣΊΣΥΦΟΣ", "σίσυφοσ"},
                      FoldCase{"GreekFinalSigma", "σίσυφος", "σίσυφοσ"},
                      // Not the Turkic folding: a dotted capital I keeps its dot.
                      FoldCase{"DottedCapitalI", "İstanbul", "i\u0307stanbul"},
                      FoldCase{"DotlessSmallIStays", "ıi", "ıi"},
                      FoldCase{"FullWidthStaysFullWidth", "ＡＢＣ ａｂｃ", "ａｂｃ ａｂｃ"},
                      FoldCase{"CompatibilityJamoStay", "ㄱㄴ ㅏ", "ㄱㄴ ㅏ"},
                      FoldCase{"LigatureUnfolds", "ﬃ", "ffi"},
                      FoldCase{"Cyrillic", "МОСКВА", "москва"}, FoldCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return info.param.name; });

TEST(CaseFoldedTest, ALineThatIsItsOwnFoldingIsNotCopied) {
    const std::string line = "홍길동 0000123 seoul";
    std::string out;
    EXPECT_EQ(CaseFolded(line, out).data(), line.data());
}

TEST(CaseFoldedTest, ALongLineIsFoldedWholeAcrossItsPieces) {
    // Longer than a piece, of characters of three bytes and of two, so that
    // a cut by bytes alone would fall inside one.
    std::string line;
    while (line.size() < (std::size_t{3} << 20)) {
        line += "ＡÄ";
    }
    std::string out;
    EXPECT_EQ(CaseFolded(line, out), FoldedByIcu(line));
}

// Each character of one or two bytes, alone and amid others (ASCII runs
// long enough to be folded eight bytes at a time, Hangul, Greek), as ICU
// folds it.
TEST(CaseFoldedTest, FoldsEveryCharacterOfOneOrTwoBytesAsIcu) {
    for (char32_t c = 0; c < 0x800; ++c) {
        std::string character;
        icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(character);
        for (const std::string& line :
             {character, "ABCDEFGHIJ" + character + "가Z", "Σ" + character + character + "ß",
              character + "QRSTUVWXYZ@[`{"}) {
            std::string out;
            ASSERT_EQ(CaseFolded(line, out), FoldedByIcu(line))
                << "U+" << std::hex << static_cast<std::uint32_t>(c);
            ASSERT_EQ(HashCaseFolded(line, 7), HashCaseFolded(FoldedByIcu(line), 7))
                << "U+" << std::hex << static_cast<std::uint32_t>(c);
        }
    }
}

// Bytes that are no UTF-8 character (a lone continuation byte, a sequence
// cut short or too long, a surrogate) go to ICU's own folding, as they did.
TEST(CaseFoldedTest, BytesThatAreNoCharacterFoldAsIcuFoldsThem) {
    for (const std::string line :
         {"\x80", "Ab\xCE", "\xCE\xA3\xCE", "\xC0\xAF", "\xC1\x81", "\xED\xA0\x80", "\xEA\xB0",
          "ABCDEFGH\xFF", "\xF4\x90\x80\x80"}) {
        char folded[64];
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length = icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, line.data(),
                                                           static_cast<std::int32_t>(line.size()),
                                                           folded, sizeof folded, nullptr, status);
        ASSERT_TRUE(U_SUCCESS(status));
        std::string out;
        EXPECT_EQ(CaseFolded(line, out),
                  std::string_view(folded, static_cast<std::size_t>(length)));
        EXPECT_TRUE(
            SameCaseFolded(line, std::string_view(folded, static_cast<std::size_t>(length))));
    }
}

TEST(CaseFoldedTest, DifferentLinesStayDifferent) {
    EXPECT_FALSE(SameCaseFolded("Straße", "Strase"));
    EXPECT_FALSE(SameCaseFolded("ＡＢＣ", "abc"));
    EXPECT_FALSE(SameCaseFolded("홍길동", "홍길순"));
    EXPECT_FALSE(SameCaseFolded("İ", "i"));
}

}  // namespace
}  // namespace quillfen
