#include "core/text/text_decoding.h"
#include "core/text/line_splitting.h"
#include "core/text/utf8_validation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace quillfen {
namespace {

struct DecodingCase {
    const char* name;
    // With a NUL inside, it has to come from an s literal, which knows its length; a plain one
    // would end at the first NUL. Hex escapes take every hex digit that follows, so literals are
    // cut before an a or a 0 that is meant as text.
    std::string bytes;
    std::string expected_utf8;
    TextEncoding expected_encoding;
    // Lines valid only in the encoding, UTF-8 or CP949, that the text as a whole was not given.
    // They are decoded all the same: one CP949 line among UTF-8 lines comes out right and counts
    // 1.
    std::size_t expected_lines_in_other = 0;
    // Lines with a broken unit in UTF-16 or UTF-32. Stray bytes in UTF-8 and CP949 texts are kept
    // too, but the cases expect 0 for them.
    std::size_t expected_damaged_lines = 0;
    // Counts lines, not NULs: three NULs spread over two lines give 2. A NUL left by a broken
    // UTF-16 unit is not counted here.
    std::size_t expected_lines_with_nul = 0;
};

// GoogleTest finds this by its name and prints the case's name in a failure, not its raw bytes.
void PrintTo(const DecodingCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodingTest : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(DecodingTest, DecodesByTheRules) {
    const DecodingCase& c = GetParam();
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.utf8, c.expected_utf8);
    EXPECT_EQ(decoded.encoding, c.expected_encoding);
    EXPECT_EQ(decoded.lines_in_other_encoding, c.expected_lines_in_other);
    EXPECT_EQ(decoded.damaged_lines, c.expected_damaged_lines);
    EXPECT_EQ(decoded.lines_with_nul, c.expected_lines_with_nul);
    LineRuns runs = decoded.line_runs;
    runs.CountLines(decoded.utf8);
    EXPECT_EQ(runs.LineCount(), CountLines(decoded.utf8));
}

using namespace std::string_literals;

// A byte that fits no encoding becomes the character of the same number, so 0xFF turns into
// U+00FF, written C3 BF. A broken UTF-16 unit is kept as its two bytes in file order: D800 in
// little-endian is 00 D8, a NUL and U+00D8. The UTF-32 value 0x110000, one past the last code
// point, leaves 00 11 00 00. On a tie between UTF-8 and CP949 lines CP949 wins, as
// EvenSplitIsCp949 shows with one line each.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecodingTest,
    ::testing::Values(
        DecodingCase{"Empty", "", "", TextEncoding::kUtf8},
        DecodingCase{"Ascii", "abc\r\nd\\e", "abc\r\nd\\e", TextEncoding::kUtf8},
        DecodingCase{"AsciiWithNul", "a\0b"s, "a\0b"s, TextEncoding::kUtf8, 0, 0, 1},
        DecodingCase{"Utf8Hangul", "\xED\x95\x9C\xEA\xB8\x80 ok", "한글 ok", TextEncoding::kUtf8},
        DecodingCase{"Utf8FourByte", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", TextEncoding::kUtf8},
        DecodingCase{"Utf8BomIsDropped", "\xEF\xBB\xBF\xED\x95\x9C\r\n", "한\r\n",
                     TextEncoding::kUtf8WithBom},
        DecodingCase{"Utf8BomAlone", "\xEF\xBB\xBF", "", TextEncoding::kUtf8WithBom},
        DecodingCase{"Utf8BomKeepsBrokenBytes",
                     "\xEF\xBB\xBF"
                     "a\xFF\xED\x95\x9C",
                     "a\xC3\xBF한", TextEncoding::kUtf8WithBom},
        DecodingCase{"Utf16LittleEndian", "\xFF\xFE\x5C\xD5\x00\xAE\x0D\x00\x0A\x00x\x00"s,
                     "한글\r\nx", TextEncoding::kUtf16LittleEndian},
        DecodingCase{"Utf16BigEndian", "\xFE\xFF\xD5\x5C\xAE\x00"s, "한글",
                     TextEncoding::kUtf16BigEndian},
        DecodingCase{"Utf16SurrogatePair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80",
                     TextEncoding::kUtf16LittleEndian},
        // Broken UTF-16 costs only the line that holds the flaw: its bad
        // unit, or the byte left over, is kept byte by byte.
        DecodingCase{"Utf16OddLengthKeepsTheLastByte", "\xFF\xFE\x41\x00\x42"s, "AB",
                     TextEncoding::kUtf16LittleEndian, 0, 1},
        DecodingCase{"Utf16UnpairedSurrogateCostsItsLineOnly",
                     "\xFF\xFE"
                     "a\0p\0p\0l\0e\0\n\0"
                     "x\0\x00\xD8y\0\r\0\n\0"
                     "p\0e\0a\0r\0"s,
                     "apple\nx\0\xC3\x98y\r\npear"s, TextEncoding::kUtf16LittleEndian, 0, 1},
        DecodingCase{"Utf16BigEndianLowSurrogateFirst",
                     "\xFE\xFF\xDC\x00\x00\x41\x00\n\x00\x42\x00\n"s, "\xC3\x9C\0A\nB\n"s,
                     TextEncoding::kUtf16BigEndian, 0, 1},
        DecodingCase{"Utf32LittleEndian", "\xFF\xFE\0\0\x5C\xD5\0\0\n\0\0\0\x00\xF6\x01\0"s,
                     "한\n\xF0\x9F\x98\x80", TextEncoding::kUtf32LittleEndian},
        DecodingCase{"Utf32BigEndianWithAValueTooLarge",
                     "\0\0\xFE\xFF\0\0\0a\0\0\0\n\0\x11\0\0\0\0\0b"s, "a\n\0\x11\0\0b"s,
                     TextEncoding::kUtf32BigEndian, 0, 1},
        // Without a mark, UTF-16 is known by its zero bytes.
        DecodingCase{"Utf16LittleEndianWithoutMark",
                     "h\0o\0n\0g\0\r\0\n\0\x5C\xD5\x00\xAE\r\0\n\0"s, "hong\r\n한글\r\n",
                     TextEncoding::kUtf16LittleEndian},
        DecodingCase{"Utf16BigEndianWithoutMark", "\xD5\x5C\xAE\x00\0\n\0a\0b\0c"s, "한글\nabc",
                     TextEncoding::kUtf16BigEndian},
        DecodingCase{"NulsAtBothOffsetsAreNoUtf16", "a\0\0b\0c\0\0"s, "a\0\0b\0c\0\0"s,
                     TextEncoding::kUtf8, 0, 0, 1},
        DecodingCase{"Cp949Hangul", "\xC7\xD1\xB1\xDB\r\n", "한글\r\n", TextEncoding::kCp949},
        // Even-sized CP949 Hangul reads as Hangul in UTF-16 too, but has no
        // zero byte.
        DecodingCase{"Cp949EvenHangulIsNoUtf16", "\xC8\xAB\xB1\xE6\xB5\xBF", "홍길동",
                     TextEncoding::kCp949},
        DecodingCase{"Cp949ExtendedUhc", "\x8C\x63\xC1\x64\x94\xEE", "똠햏뷁",
                     TextEncoding::kCp949},
        DecodingCase{"Cp949SymbolAndBackslash", "\xA1\xC6\\", "°\\", TextEncoding::kCp949},
        DecodingCase{"Cp949LoneLeadAtEndIsKept", "\xC7\xD1\xC7", "한\xC3\x87",
                     TextEncoding::kCp949},
        DecodingCase{"Cp949LeadBeforeAsciiKeepsBoth", "\xC7\xD1\x81\x30",
                     "한\xC2\x81"
                     "0",
                     TextEncoding::kCp949},
        DecodingCase{"Cp949BrokenBytesInTheMiddle", "\xB1\xDB\xFF\xFFz\xB1\xDB",
                     "글\xC3\xBF\xC3\xBFz글", TextEncoding::kCp949},
        // Not UTF-8 (an overlong form, a surrogate), so read as CP949.
        DecodingCase{"Utf8OverlongIsCp949", "\xC0\xAF", "유", TextEncoding::kCp949},
        DecodingCase{"Utf8SurrogateIsCp949WithBrokenBytes", "\xED\xA0\x80",
                     "\xC3\xAD\xC2\xA0\xC2\x80", TextEncoding::kCp949},
        // Line by line: what most lines are valid in decides, and a line valid
        // only in the other encoding is read in that one.
        DecodingCase{"Utf8WithAStrayByteLine", "한\n한\r\na\xFF\n한", "한\n한\r\na\xC3\xBF\n한",
                     TextEncoding::kUtf8},
        DecodingCase{"Utf8WithACp949Line", "한글\r\n\xC7\xD1\xB1\xDB\r\n한글\r\nabc",
                     "한글\r\n한글\r\n한글\r\nabc", TextEncoding::kUtf8, 1},
        DecodingCase{"Cp949WithAUtf8Line", "\xC7\xD1\xB1\xDB\r\n\xED\x95\x9C\r\n\xC7\xD1\rz",
                     "한글\r\n한\r\n한\rz", TextEncoding::kCp949, 1},
        DecodingCase{"Cp949WithABrokenLine", "\xC7\xD1\n\xC7\n\xB1\xDB", "한\n\xC3\x87\n글",
                     TextEncoding::kCp949},
        DecodingCase{"EvenSplitIsCp949", "\xC7\xD1\n\xED\x95\x9C", "한\n한", TextEncoding::kCp949,
                     1},
        // After a UTF-8 mark, a line valid only in CP949 is still read in it.
        DecodingCase{"Utf8BomWithACp949Line", "\xEF\xBB\xBF한글\r\n\xC7\xD1\xB1\xDB\r\nabc",
                     "한글\r\n한글\r\nabc", TextEncoding::kUtf8WithBom, 1},
        DecodingCase{"Utf8BomWithOnlyACp949Line", "\xEF\xBB\xBF\xC7\xD1\xB1\xDB", "한글",
                     TextEncoding::kUtf8WithBom, 1}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return info.param.name; });

// The UTF-16 of a UTF-8 text, without a byte-order mark.
std::string Utf16Bytes(std::string_view utf8, bool big_endian) {
    std::string bytes;
    // Appends one 16-bit unit as two bytes in the order asked for: U+D55C goes out as D5 5C in
    // big-endian and as 5C D5 in little-endian.
    const auto put = [&](char32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    };
    // The header has no step: the loop moves on by the length of the character just read. The
    // input has to be valid UTF-8, as neither lead nor following bytes are checked.
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The lead byte of a character of 2, 3 or 4 bytes carries 5, 4 or 3 bits, which the masks
        // 0x1F, 0x0F and 0x07 take out. For ED 95 9C that is 0xD, then 0x355 with 0x15 shifted in,
        // then 0xD55C with 0x1C.
        char32_t code_point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
        }
        at += length;
        if (code_point >= 0x10000) {
            // Beyond U+FFFF two surrogates are needed, each with ten bits of the offset from
            // 0x10000. U+1F600 has offset 0xF600: the high ten bits are 0x3D, giving D83D, the low
            // ten 0x200, giving DE00.
            put(0xD800 + ((code_point - 0x10000) >> 10));
            put(0xDC00 + ((code_point - 0x10000) & 0x3FF));
        } else {
            put(code_point);
        }
    }
    return bytes;
}

// Lists as Korean users keep them, saved as UTF-16 without a mark.
struct MarklessUtf16Case {
    const char* name;
    std::string text;
};

class MarklessUtf16Test : public ::testing::TestWithParam<std::tuple<MarklessUtf16Case, bool>> {};

TEST_P(MarklessUtf16Test, IsReadAsUtf16InItsByteOrder) {
    const auto& [c, big_endian] = GetParam();
    // No mark is put before the bytes, so the encoding and its byte order can be told only from
    // the content.
    const DecodedText decoded = DecodeText(Utf16Bytes(c.text, big_endian));
    EXPECT_EQ(decoded.encoding,
              big_endian ? TextEncoding::kUtf16BigEndian : TextEncoding::kUtf16LittleEndian);
    EXPECT_EQ(decoded.utf8, c.text);
    EXPECT_EQ(decoded.damaged_lines, 0u);
    EXPECT_EQ(decoded.lines_with_nul, 0u);
}

// A Hanja table as input methods keep it: its Hanja are no Hangul or ASCII,
// and its 가 (U+AC00) has a zero byte at the other offset.
const std::string kHanjaTable =
    "가가:呵呵:\n가감:加減:\n가게:假家:\n가격:價格:\n가공:加工:\n"
    "가구:家具:\n가능:可能:\n가로:街路:\n가설:假說:\n가설연역법:假說演繹法:\n";

INSTANTIATE_TEST_SUITE_P(
    Lists, MarklessUtf16Test,
    ::testing::Combine(
        ::testing::Values(
            MarklessUtf16Case{"HanjaTableOfTenLines", kHanjaTable},
            MarklessUtf16Case{"HanjaTableOfThreeLines", kHanjaTable.substr(0, 45)},
            MarklessUtf16Case{"HanjaAloneOneALine", "假說\n演繹法\n學校\n"},
            MarklessUtf16Case{"HanjaAloneWithoutLastLineEnd", "假說\r\n演繹法\r\n學校"},
            // Characters whose two bytes are ASCII, as ASCII text with zero
            // bytes in it would read, among others that no byte text holds.
            MarklessUtf16Case{"HanjaOfAsciiBytes", "特命\n吸根\n假說\n"},
            MarklessUtf16Case{"HangulAlone", "가\n가가\n가각\n"},
            MarklessUtf16Case{"HangulWithLatin", "홍길동 Hong\r\n김철수 Kim\r\n"},
            MarklessUtf16Case{"LatinWithQuotesOnOneLine", "don\u2019t \u201Cstop\u201D"},
            MarklessUtf16Case{"SymbolsAndFullWidth", "①\u3000※ ＡＢ\n㉠ ㈜ ㎏\n"},
            MarklessUtf16Case{"HanjaBeyondTheFirstPlane", "𠀀𪚥:간:\n𤔡\n"},
            MarklessUtf16Case{"AsciiAlone", "ab\n"}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<MarklessUtf16Test::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "BigEndian" : "LittleEndian");
    });

TEST(MarklessUtf16Test, AStrayLastByteCostsOnlyTheLastLine) {
    std::string text;
    for (int copy = 0; copy < 4; ++copy) {
        text += kHanjaTable;
    }
    for (const bool big_endian : {false, true}) {
        // UTF-16 takes an even number of bytes, so the z is half a unit. The text before it ends
        // in a line end, which puts the z on a line of its own, kept as the byte it is and counted
        // as the one damaged line.
        const DecodedText decoded = DecodeText(Utf16Bytes(text, big_endian) + "z");
        EXPECT_EQ(decoded.encoding,
                  big_endian ? TextEncoding::kUtf16BigEndian : TextEncoding::kUtf16LittleEndian);
        EXPECT_EQ(decoded.utf8, text + "z");
        EXPECT_EQ(decoded.damaged_lines, 1u);
    }
}

// Texts of bytes that hold NUL bytes stay texts of bytes, and tell how many
// of their lines hold one.
INSTANTIATE_TEST_SUITE_P(
    BytesWithNuls, DecodingTest,
    ::testing::Values(
        DecodingCase{"NulSeparatedFileNames", "./a.txt\0./bb.txt\0./c/ddd.txt\0"s,
                     "./a.txt\0./bb.txt\0./c/ddd.txt\0"s, TextEncoding::kUtf8, 0, 0, 1},
        // Each record even, so the zero bytes sit at one parity; read as
        // UTF-16 it would be ideographs.
        DecodingCase{"AsciiRecordsEndingInNul", "abc\0abd\0abe\0xyz\0"s, "abc\0abd\0abe\0xyz\0"s,
                     TextEncoding::kUtf8, 0, 0, 1},
        DecodingCase{"AsciiLinesWithNulBeforeTheirEnds", "Priority: optional\0\nSection: xy\0\n"s,
                     "Priority: optional\0\nSection: xy\0\n"s, TextEncoding::kUtf8, 0, 0, 2},
        DecodingCase{"Utf8HangulWithNulSeparators", "홍길동\0김철수\0\n이영희\0"s,
                     "홍길동\0김철수\0\n이영희\0"s, TextEncoding::kUtf8, 0, 0, 2},
        DecodingCase{"Utf8PaddedWithNuls", "가설\n假說\n\0\0\0\0\0\0\0\0"s,
                     "가설\n假說\n\0\0\0\0\0\0\0\0"s, TextEncoding::kUtf8, 0, 0, 1},
        DecodingCase{"Cp949PaddedWithNuls", "\xC7\xD1\xB1\xDB\r\n\0\0\0\0\0\0"s,
                     "한글\r\n\0\0\0\0\0\0"s, TextEncoding::kCp949, 0, 0, 1},
        DecodingCase{"Utf32WithoutMark", "a\0\0\0\n\0\0\0b\0\0\0"s, "a\0\0\0\n\0\0\0b\0\0\0"s,
                     TextEncoding::kUtf8, 0, 0, 2},
        DecodingCase{"BinaryWithNuls",
                     "\x7F"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x10\0\0"s,
                     "\x7F"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x10\0\0"s,
                     TextEncoding::kUtf8, 0, 0, 1},
        DecodingCase{"ThreeBytesOfUtf16AreTooFew", "a\0b"s, "a\0b"s, TextEncoding::kUtf8, 0, 0, 1},
        // Lines of even length with a NUL before each line end: read as
        // UTF-16 big endian they would be ideographs or Hangul, one a line,
        // with nothing but line ends for ASCII.
        DecodingCase{"AsciiOfEvenLinesWithNulBeforeTheirEnds", "apple1\0\nbanana\0\ncherry\0\n"s,
                     "apple1\0\nbanana\0\ncherry\0\n"s, TextEncoding::kUtf8, 0, 0, 3},
        DecodingCase{"Utf8CyrillicOfEvenLinesWithNulBeforeTheirEnds",
                     "яблоко\0\nгруша\0\nслива\0\n"s, "яблоко\0\nгруша\0\nслива\0\n"s,
                     TextEncoding::kUtf8, 0, 0, 3},
        // Hanja whose two bytes are ASCII each, one a line, saved as UTF-16
        // without a mark, are byte for byte ASCII text with zero bytes by its
        // line ends: read in bytes, and told, rather than taken for UTF-16
        // where the bytes could as well be text, which would go unsaid.
        DecodingCase{"HanjaOfAsciiBytesAloneAreAsciiAsWellLittleEndian", "yr}T\n\08T9h\n\0"s,
                     "yr}T\n\08T9h\n\0"s, TextEncoding::kUtf8, 0, 0, 2},
        DecodingCase{"HanjaOfAsciiBytesAloneAreAsciiAsWellBigEndian", "ryT}\0\nT8h9\0\n"s,
                     "ryT}\0\nT8h9\0\n"s, TextEncoding::kUtf8, 0, 0, 2}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return info.param.name; });

TEST(DecodingTest, ALongUtf8TextWithOneNulStaysUtf8) {
    // Greek lines of even length, one with a NUL before its line end: in
    // UTF-16 big endian its units would be Hangul and symbols, the NUL's
    // the only ASCII, a line end.
    std::string text = "καλημέρα\0\n"s;
    while (text.size() < std::size_t{80} << 10) {
        text += "καλημέρα!\n";
    }
    const DecodedText decoded = DecodeText(text);
    EXPECT_EQ(decoded.encoding, TextEncoding::kUtf8);
    EXPECT_TRUE(decoded.utf8 == text);
    EXPECT_EQ(decoded.lines_with_nul, 1u);
}

TEST(DecodingTest, DifferentBrokenBytesStayDifferent) {
    // Every single high byte, alone, decodes to a text of its own.
    std::set<std::string> seen;
    // An int, since a one-byte counter could never exceed 0xFF and the loop would not end.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string bytes(1, static_cast<char>(byte));
        const DecodedText decoded = DecodeText(bytes);
        EXPECT_TRUE(IsValidUtf8(decoded.utf8)) << byte;
        // The second member is false if an earlier byte led to the same text. 0x80 gives C2 80 and
        // 0xFF gives C3 BF, each its own character.
        EXPECT_TRUE(seen.insert(decoded.utf8).second) << "byte " << byte << " collides";
    }
}

TEST(DecodingTest, OneStrayByteCostsOnlyItsOwnLine) {
    std::string first_half;
    std::string second_half;
    for (int i = 0; i < 500; ++i) {
        first_half += "홍길동 " + std::to_string(i) + "\r\n";
        second_half += "김철수 " + std::to_string(i) + "\r\n";
    }
    // The line with B0 is valid in neither encoding, as the space after it completes no CP949
    // pair, so B0 becomes U+00B0, written C2 B0. Judged as one block, the single byte would make
    // the whole text fail as UTF-8.
    const DecodedText whole = DecodeText(first_half + "stray \xB0 byte\r\n" + second_half);
    EXPECT_EQ(whole.encoding, TextEncoding::kUtf8);
    EXPECT_EQ(whole.utf8, first_half + "stray \xC2\xB0 byte\r\n" + second_half);
}

}  // namespace
}  // namespace quillfen

namespace quillfen {
namespace {

TEST(DecodingTest, LongTextsAreCheckedWhole) {
    std::string text;
    while (text.size() < (std::size_t{6} << 20)) {
        text += "홍길동 목록\n";
    }
    EXPECT_EQ(DecodeText(text).encoding, TextEncoding::kUtf8);
    // One broken byte near the end, in the last run a thread checks.
    std::string broken = text;
    // The text ends in 록, three bytes, and a line end, so this hits the middle byte of that last
    // character and spoils one line alone.
    broken[broken.size() - 3] = '\xFF';
    const DecodedText decoded = DecodeText(broken);
    // 0xFF cannot stand in valid UTF-8, so an unchanged text would mean that the last run went
    // unchecked.
    EXPECT_NE(decoded.utf8, broken);
    // The start must still be read as UTF-8: with CP949 chosen for these lines, their Hangul would
    // come out as something else.
    EXPECT_EQ(decoded.utf8.substr(0, 1000), text.substr(0, 1000));
}

// A long text of every kind comes with its runs: together they are the
// decoded text, each starts a line, and each knows its first line's number.
struct LongTextCase {
    const char* name;
    std::string line;
    std::string mark;
};

class DecodedRunsTest : public ::testing::TestWithParam<LongTextCase> {};

TEST_P(DecodedRunsTest, NumberEachRunByItsFirstLine) {
    const LongTextCase& c = GetParam();
    std::string bytes = c.mark;
    while (bytes.size() < (std::size_t{9} << 20)) {
        bytes += c.line;
    }
    const DecodedText decoded = DecodeText(bytes);
    const std::string_view text = decoded.utf8;
    LineRuns runs = decoded.line_runs;
    runs.CountLines(text);
    std::size_t at = 0;
    for (unsigned run = 0; run < runs.size(); ++run) {
        const std::string_view lines = runs.Run(text, run);
        ASSERT_EQ(lines.data(), text.data() + at) << "run " << run;
        EXPECT_TRUE(at == 0 || text[at - 1] == '\n') << "run " << run;
        EXPECT_EQ(runs.FirstLine(run), CountLines(text.substr(0, at))) << "run " << run;
        at += lines.size();
    }
    EXPECT_EQ(at, text.size());
    EXPECT_EQ(runs.LineCount(), CountLines(text));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodedRunsTest,
    ::testing::Values(LongTextCase{"Utf8", "홍길동 목록\r\n", ""},
                      LongTextCase{"Utf8WithBom", "홍길동 목록\n", "\xEF\xBB\xBF"},
                      LongTextCase{"Cp949", "\xC8\xAB\xB1\xE6\xB5\xBF \xB8\xF1\xB7\xCF\r\n", ""},
                      LongTextCase{"Utf16LittleEndian", "\x5C\xD5\x00\xAE\x0D\x00\x0A\x00"s,
                                   "\xFF\xFE"}),
    [](const ::testing::TestParamInfo<LongTextCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillfen
