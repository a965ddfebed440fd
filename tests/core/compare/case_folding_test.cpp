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
    // Starts filled, so a folding that appended to the buffer instead of replacing its content
    // would fail.
    std::string out = "left over from before";
    EXPECT_EQ(CaseFolded(c.line, out), c.folded);
    EXPECT_EQ(FoldedByIcu(c.line), c.folded);
    // Lines that count as equal must hash alike under one seed, or a lookup by hash would miss
    // them.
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
                      FoldCase{"Cyrillic", "МОСКВА", "москва"}, FoldCase{"Empty", "", ""},
                      // Lines long enough to be folded eight bytes at a time.
                      FoldCase{"GreekFinalSigmaInWords", "ΟΔΥΣΣΕΥΣ ΣΊΣΥΦΟΣ 0000123 ΟΥΡΑΝΌΣ",
                               "οδυσσευσ σίσυφοσ 0000123 ουρανόσ"},
                      FoldCase{"CapitalsOfWords", "ÅNGSTRÖM STRASSE 0283059 GRÖSSER",
                               "ångström strasse 0283059 grösser"},
                      FoldCase{"SharpSInWords", "Straße Škoda 0973947 Ţară",
                               "strasse škoda 0973947 ţară"},
                      FoldCase{"TurkishIsInDefaultFolding", "IĞDIR İZMİR ıspanak",
                               "iğdir i\u0307zmi\u0307r ıspanak"},
                      FoldCase{"TableAndIcuCharacters", "ΣΊΣΥΦΟΣ ＡＢＣ Straße ſ ΐ",
                               "σίσυφοσ ａｂｃ strasse s ι\u0308\u0301"},
                      FoldCase{"TableCharactersAndHangul", "홍길동 ΣΊΣΥΦΟΣ Ärger 0000123",
                               "홍길동 σίσυφοσ ärger 0000123"},
                      FoldCase{"TableEdges", "\u0080\u07FF\u00C0\u00DF\u0400\u042F ~@[`{",
                               "\u0080\u07FF\u00E0ss\u0450\u044F ~@[`{"}),
    [](const ::testing::TestParamInfo<FoldCase>& info) { return info.param.name; });

TEST(CaseFoldedTest, ALineThatIsItsOwnFoldingIsNotCopied) {
    const std::string line = "홍길동 0000123 seoul";
    std::string out;
    // Equal text would not tell a copy from the original; equal addresses do.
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

// Each character of two bytes at each place of a line of capitals of up to
// 96 bytes, across two blocks of 64 (so at each place in a piece of sixteen
// or eight bytes, astride pieces and blocks, and last), amid ASCII capitals
// and Greek ones, as ICU folds the line; and told the same as the line
// folded, and not the same as the line with its last character changed.
TEST(CaseFoldedTest, FoldsEachCharacterAtEachPlaceAsIcu) {
    const std::string filler =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ@[`{0123456789ÀÉÎ";
    for (char32_t c = 0x80; c < 0x800; ++c) {
        std::string character;
        icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(character);
        for (std::size_t place = 0; place <= filler.size(); ++place) {
            std::string line = filler.substr(0, place);
            // Not inside a character of the filler.
            while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0xC0) {
                line.pop_back();
            }
            line += character;
            std::string out;
            const std::string folded = FoldedByIcu(line);
            ASSERT_EQ(CaseFolded(line, out), folded)
                << "U+" << std::hex << static_cast<std::uint32_t>(c) << " at " << std::dec << place;
            ASSERT_EQ(HashCaseFolded(line, 7), HashCaseFolded(folded, 7))
                << "U+" << std::hex << static_cast<std::uint32_t>(c) << " at " << std::dec << place;
            ASSERT_TRUE(SameCaseFolded(line, folded));
            ASSERT_FALSE(SameCaseFolded(line, line.substr(0, line.size() - character.size()) + "Z"))
                << "U+" << std::hex << static_cast<std::uint32_t>(c) << " at " << std::dec << place;
        }
    }
}

// Bytes that are no UTF-8 character (a lone continuation byte, a sequence
// cut short or too long, a surrogate) go to ICU's own folding, as they did.
TEST(CaseFoldedTest, BytesThatAreNoCharacterFoldAsIcuFoldsThem) {
    for (const std::string line :
         {"\x80", "Ab\xCE", "\xCE\xA3\xCE", "\xC0\xAF", "\xC1\x81", "\xED\xA0\x80", "\xEA\xB0",
          "ABCDEFGH\xFF", "\xF4\x90\x80\x80",
          // At the edges of the words of eight bytes and the blocks of 64
          // that lines of two-byte characters are folded in.
          "ABCDEFG\xCE", "ABCDEFGH\xCE", "ABCDEFGHIJKLMNO\xCE",
          "ABCDEFGH\xA3"
          "BCDEFGH",
          "ABCDEFG\xCE\xCEXYZ", "ABCDEFG\xC1\x81XYZ", "ABCDEFG\xE0\xA0\x80",
          "ΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣ\xCE", "ΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣ\xA3ΣΣ",
          "ΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣΣ\xCE\xCE\xA3", "Σ\xA3\xA3ΣΣΣ", "Σ\xF8\x80\x80\x80\x80Σ",
          // The lead byte of a longer character with one continuation byte,
          // which as a lead of two bytes would read as a Greek or Cyrillic
          // letter.
          "\xEE\x80", "ABCDEFGH\xEE\x80XY",
          "\xEE\x80"
          "ABCDEFGHIJKLMNOPQRS",
          "ABCDEFGHIJKLMNOP\xF0\x90"
          "xyz",
          "ABCDEFGHIJKLMNO\xF0\x90"
          "xyzABCDEFGHIJKLMNOP"}) {
        char folded[256];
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
    EXPECT_FALSE(SameCaseFolded("ı", "i"));
    EXPECT_FALSE(SameCaseFolded("ς", "ζ"));
    // Long lines that differ in their last character alone.
    EXPECT_FALSE(
        SameCaseFolded("ΟΔΥΣΣΕΥΣ ΣΊΣΥΦΟΣ 0000123 ΟΥΡΑΝΌΣ", "οδυσσευσ σίσυφοσ 0000123 ουρανόζ"));
    EXPECT_FALSE(
        SameCaseFolded("ÅNGSTRÖM STRASSE 0283059 GRÖSSEЯ", "ångström straße 0283059 grösseя "));
    EXPECT_FALSE(
        SameCaseFolded("ÅNGSTRÖM STRASSE 0283059 GRÖSSEЯ", "ångström straße 0283059 grösseю"));
    EXPECT_FALSE(SameCaseFolded("ΣΊΣΥΦΟΣ ＡＢＣ Straße ſ", "σίσυφοσ ａｂｃ strasse t"));
    EXPECT_FALSE(
        SameCaseFolded("Ärger ärger ärger ärger ärger ärger ärger ärger ärger ärger ärger Ä",
                       "ärger ärger ärger ärger ärger ärger ärger ärger ärger ärger ärger Å"));
}

// Lines told the same exactly when ICU folds them to the same: of the
// table's characters, ICU's and both, of the same length and not.
TEST(CaseFoldedTest, LinesAreTheSameWhenIcuFoldsThemTheSame) {
    const std::string lines[] = {"ÅNGSTRÖM STRASSE 0283059 GRÖSSER",
                                 "ångström straße 0283059 größer",
                                 "ångström straſſe 0283059 größer",
                                 "Ångström Strasse 0283059 Grösser",
                                 "ΣΊΣΥΦΟΣ ΐ",
                                 "σίσυφος ΐ",
                                 "σίσυφος ι\u0308\u0301",
                                 "İSTANBUL",
                                 "istanbul",
                                 "i\u0307stanbul",
                                 "ıstanbul",
                                 ""};
    for (const std::string& a : lines) {
        for (const std::string& b : lines) {
            EXPECT_EQ(SameCaseFolded(a, b), FoldedByIcu(a) == FoldedByIcu(b)) << a << " | " << b;
        }
    }
}

}  // namespace
}  // namespace quillfen
