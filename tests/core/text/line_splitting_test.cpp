/*
 * Checks cutting text into lines and trimming them, with tables of short texts, random texts and
 * long texts that exercise threads and progress reports. The checks build on one another:
 * LinesOneByOne gives the lines ForEachLine must find, and ForEachLine with Trim then gives what
 * the line counters and the split of a long text must match. A fault in ForEachLine or Trim can
 * therefore show in later tests too, so read their own failures first.
 */
#include "core/text/line_splitting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "core/text/trim.h"

namespace quillfen {
namespace {

using ::testing::ElementsAreArray;

// The name becomes the last part of the test's name, so it must be unique within its table and
// hold only letters, digits and underscores.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

// The table's tests run under the prefix "Texts/", which keeps them apart from the plain tests of
// the same suite name further down. A filter on SplitTrimmedLinesTest.* alone leaves the table
// out.
class SplitTrimmedLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTrimmedLinesTest, SplitsAtEveryLineEndAndTrims) {
    EXPECT_THAT(SplitTrimmedLines(GetParam().text).lines(), ElementsAreArray(GetParam().lines));
}

// A line end closes a line and opens none: "\r\n\n\r" is CR LF, LF and CR, so three empty lines
// and no fourth. The literal with \x1A is broken in two because a hex escape would otherwise take
// the following b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitTrimmedLinesTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OneLineWithoutEnd", "a", {"a"}},
                      SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"LoneLf", "a\nb", {"a", "b"}},
                      SplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
                      SplitCase{"MixedEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      SplitCase{"CrCrLfIsTwoEnds", "a\r\r\nb", {"a", "", "b"}},
                      SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"OnlyLineEnds", "\r\n\n\r", {"", "", ""}},
                      SplitCase{
                          "BlankAndSpaceLinesStayEmpty", "x\n\n   \n\t\ny", {"x", "", "", "", "y"}},
                      SplitCase{"TrimsOuterKeepsInner", "  a b \t\n\tc  d\x01", {"a b", "c  d"}},
                      SplitCase{"EndOfFileMarkerIsText",
                                "a\x1A"
                                "b\n",
                                {"a\x1A"
                                 "b"}},
                      SplitCase{"HangulIsKept", " 한글 목록 \r\n", {"한글 목록"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

struct TrimCase {
    const char* name;
    std::string text;
    std::string trimmed;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesControlsAndSpacesAtBothEnds) {
    EXPECT_EQ(Trim(GetParam().text), GetParam().trimmed);
}

// Bytes from 0x00 to 0x20 go, at the ends only; 0x7F stays. The text with a NUL is built with its
// length, 7, since a plain literal would stop at the first byte. The bytes of the non-breaking and
// ideographic spaces are above 0x7F, so comparing them as signed chars would wrongly count them as
// below a space.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    ::testing::Values(
        TrimCase{"Empty", "", ""}, TrimCase{"OnlyBlanks", " \t\r\n\v\f", ""},
        TrimCase{"InnerSpacesStay", " a  b ", "a  b"},
        TrimCase{"AllControlsUpToSpace", std::string("\x00\x1F z\x7F \x01", 7), "z\x7F"},
        TrimCase{"NonBreakingSpaceIsNoControl", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
        TrimCase{"IdeographicSpaceStays", "\xE3\x80\x80가", "\xE3\x80\x80가"}),
    [](const ::testing::TestParamInfo<TrimCase>& info) { return info.param.name; });

// Line ends are searched several bytes at a time: each kind of end must be
// found wherever it falls against those blocks, a CR LF split across two
// blocks included, and so must a last line that ends inside a block.
TEST(LineViewsOfTest, KeepsEveryLineAsItStands) {
    // Nothing is trimmed here: CR LF ends " a ", the next CR ends the tab, the second CR ends an
    // empty line, and "b" needs no end.
    EXPECT_THAT(LineViewsOf(" a \r\n\t\r\rb"), ElementsAreArray({" a ", "\t", "", "b"}));
    EXPECT_TRUE(LineViewsOf("").empty());
}

// The line rule byte by byte: what ForEachLine must find, however it looks.
std::vector<std::string> LinesOneByOne(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' || text[at] == '\n') {
            lines.push_back(line);
            line.clear();
            // Stepping over the LF makes CR LF one end. LF CR is not joined, so "a\n\rb" gives
            // "a", "" and "b".
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                ++at;
            }
        } else {
            line += text[at];
        }
    }
    // What follows the last line end is a line only if it holds something: "a\n" gives one line,
    // and an empty text gives none.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ForEachLineTest, FindsWhatTheRuleGivesAcrossEveryWindowEdge) {
    // Random texts of the bytes that matter, long enough to span several of
    // the 64-byte windows, with runs of line ends at and across their edges.
    std::mt19937 random(11);
    // The order matters: the draw below takes only the first three in even rounds, so both line
    // ends must stay among them.
    static constexpr char kBytes[] = {'a', '\r', '\n', 'b', 'c', 'd'};
    for (std::size_t length = 0; length < 300; ++length) {
        for (int round = 0; round < 20; ++round) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                // Even rounds make about two bytes in three a line end, for long runs of empty
                // lines; odd rounds draw from all six, about one in three, for longer lines.
                text += kBytes[random() % (round % 2 ? std::size(kBytes) : 3)];
            }
            std::vector<std::string> found;
            ForEachLine(text, [&](std::string_view line) { found.emplace_back(line); });
            ASSERT_EQ(found, LinesOneByOne(text)) << testing::PrintToString(text);
        }
    }
}

TEST(CountLinesTest, CountsWhatForEachLineFindsAndHowManyAreNotBlank) {
    // Every mix of line ends, blocks and block edges: random texts of the
    // bytes that matter, of every length up to a few blocks.
    std::mt19937 random(7);
    static constexpr char kBytes[] = {'a', '\r', '\n', ' '};
    for (std::size_t length = 0; length < 80; ++length) {
        for (int round = 0; round < 50; ++round) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                text += kBytes[random() % std::size(kBytes)];
            }
            std::size_t expected = 0;
            std::size_t non_blank = 0;
            // Both expected counts come from one pass. For "a\r \n" the lines are "a" and " ", so
            // expected is 2 and non_blank 1.
            ForEachLine(text, [&](std::string_view line) {
                ++expected;
                non_blank += !Trim(line).empty();
            });
            ASSERT_EQ(CountLines(text), expected) << testing::PrintToString(text);
            ASSERT_EQ(CountNonBlankLines(text), non_blank) << testing::PrintToString(text);
        }
    }
}

TEST(SplitTrimmedLinesTest, ALongTextReportsItsProgressAsItGoes) {
    std::string text;
    while (text.size() < (std::size_t{24} << 20)) {
        text += " 홍길동 목록 \r\n";
    }
    std::vector<double> heard;
    const std::thread::id caller = std::this_thread::get_id();
    // The reports must come on the calling thread even when the text is long; the push into heard
    // takes no lock and relies on that.
    WorkControl control({}, [&](double done) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        heard.push_back(done);
    });
    const LineList lines = SplitTrimmedLines(text, control);
    EXPECT_EQ(lines.lines().front(), "홍길동 목록");
    // This has to stop the test when it fails, because front() and back() below are undefined on
    // an empty vector.
    ASSERT_GT(heard.size(), 4u) << "progress heard only at the end";
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_LT(heard.front(), 0.5);
    EXPECT_DOUBLE_EQ(heard.back(), 1.0);
}

TEST(SplitTrimmedLinesTest, TakesTheRunsAlreadyCounted) {
    const std::string text = " a \nb\n";
    LineRuns runs(text);
    // The lines are counted before the runs are handed over, and the same text goes to the
    // constructor, the count and the split.
    runs.CountLines(text);
    EXPECT_THAT(SplitTrimmedLines(text, runs).lines(), ElementsAreArray({"a", "b"}));
}

TEST(SplitTrimmedLinesTest, FindsLineEndsAtEveryPositionOfLongLines) {
    for (std::size_t offset = 0; offset < 40; ++offset) {
        // Copying each literal into a std::string makes the comparison with "\n" below one of
        // contents, not of pointers.
        for (const std::string end : {"\r\n", "\n", "\r"}) {
            const std::string first(offset + 1, 'x');
            // Lengths shift with the offset so that ends fall at many positions: at offset 3,
            // first is 4 bytes and second 3 % 7 + 17 = 20. The "\r\n\n" after second ends it and
            // then an empty line, the third one expected.
            const std::string second(offset % 7 + 17, 'y');
            std::string text = first;
            text.append(end).append(second).append("\r\n\n").append(first).append(end).append("z");
            EXPECT_THAT(SplitTrimmedLines(text).lines(),
                        ElementsAreArray({first, second, std::string(), first, std::string("z")}))
                << "offset " << offset << ", end "
                << (end.size() == 2 ? "CR LF"
                    : end == "\n"   ? "LF"
                                    : "CR");
        }
    }
}

TEST(SplitTrimmedLinesTest, ReportsProgressUpToTheWholeText) {
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "line\n";
    }
    double last = 0.0;
    int reports = 0;
    // Reports may repeat a value but not fall back, and none may pass 1.0. The text is 200000
    // lines of 5 bytes, and one report alone is not enough.
    WorkControl control({}, [&](double done) {
        EXPECT_GE(done, last);
        EXPECT_LE(done, 1.0);
        last = done;
        ++reports;
    });
    const auto lines = SplitTrimmedLines(text, control);
    EXPECT_EQ(lines.size(), 200000u);
    EXPECT_GT(reports, 1);
}

}  // namespace
}  // namespace quillfen

namespace quillfen {
namespace {

TEST(SplitTrimmedLinesTest, LongTextsSplitOnThreadsAsOnOne) {
    // Over the size that is split on several threads, with every kind of line
    // end, so that some fall where the runs are cut.
    std::mt19937 random(11);
    const char* const ends[] = {"\r\n", "\n", "\r", " \r\n"};
    std::string text;
    while (text.size() < (std::size_t{6} << 20)) {
        // The operands of + may be evaluated in either order, so the text can differ between
        // compilers despite the fixed seed. That does not matter, as the expected lines are taken
        // from the same text.
        text += std::string(random() % 3, ' ') + std::to_string(random() % 100000);
        text += ends[random() % 4];
    }
    text += "last";
    std::vector<std::string> expected;
    ForEachLine(text, [&](std::string_view line) { expected.emplace_back(Trim(line)); });
    const LineList lines = SplitTrimmedLines(text);
    // Equal sizes are required before the loop, which indexes both lists by the same i.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(lines[i], expected[i]) << i;
    }
}

}  // namespace
}  // namespace quillfen
