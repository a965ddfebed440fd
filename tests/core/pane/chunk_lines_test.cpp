/*
 * Checks that lines stored compactly come back as the same views, and that a whole text split into
 * chunks of entries matches plainer ways of splitting it. PackedLines picks a packing by how far
 * apart the bytes lie, and ExpectSameLines then reads the result by callback, iterator, index and
 * subspan. EntryChunksOfText is held against SplitTrimmedLines, while the same text put in by
 * PaneList::Replace is held against PaneReference. The lines are views into texts that each test
 * keeps alive, so places can be compared by address as well as by length.
 */
#include "core/pane/chunk_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/zeroed_pages.h"
#include "core/text/line_splitting.h"
#include "tests/support/line_views.h"
#include "tests/support/pane_reference.h"

namespace quillfen {
namespace {

using ::testing::ElementsAreArray;

// Every way of reading packed lines gives back each line as it was: its
// bytes, and where it was (a view without bytes, at the base of the others).
void ExpectSameLines(const ChunkLines& packed, const std::vector<std::string_view>& lines) {
    // Stops the check here on a mismatch, since the loops below index both lists by the same
    // number.
    ASSERT_EQ(packed.size(), lines.size());
    std::vector<std::string_view> walked;
    // Before each push, walked.size() is the number of lines seen so far, so the index handed over
    // must count up from 0 without a gap.
    packed.ForEach(0, packed.size(), [&](std::string_view line, std::size_t index) {
        EXPECT_EQ(index, walked.size());
        walked.push_back(line);
    });
    ASSERT_EQ(walked.size(), lines.size());
    std::size_t index = 0;
    // Compared with walked and not with lines: a view of no place comes back with an address,
    // where lines holds null.
    for (const std::string_view line : packed) {
        EXPECT_EQ(line.data(), walked[index].data());
        EXPECT_EQ(line.size(), walked[index].size());
        ++index;
    }
    for (std::size_t line = 0; line < lines.size(); ++line) {
        EXPECT_EQ(packed[line].size(), lines[line].size()) << "line " << line;
        EXPECT_EQ(walked[line].data(), packed[line].data()) << "line " << line;
        // For a view of no place only the size and the agreement between the ways of reading can
        // be checked, as its null address is not kept.
        if (lines[line].data() != nullptr) {
            EXPECT_EQ(packed[line].data(), lines[line].data()) << "line " << line;
        }
        if (line > 0) {
            const ChunkLines rest = packed.subspan(line, lines.size() - line);
            EXPECT_EQ(rest[0].data(), packed[line].data()) << "line " << line;
            EXPECT_EQ(rest.back().data(), packed.back().data()) << "line " << line;
        }
    }
}

// A line of a case's text (see PackedLinesTest), or a view of no place.
struct Piece {
    std::size_t start = 0;
    std::size_t length = 0;
    // False gives a default view, whose data() is null. That differs from a placed piece of length
    // 0, which still points into the text.
    bool placed = true;
};
constexpr Piece kNoPlace{0, 0, false};

struct PackingCase {
    const char* name;
    std::vector<Piece> lines;
    LinePacking packing;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as raw bytes.
void PrintTo(const PackingCase& c, std::ostream* out) {
    *out << c.name;
}

class PackedLinesTest : public ::testing::TestWithParam<PackingCase> {};

TEST_P(PackedLinesTest, GivesBackEveryLineWhereItWas) {
    // Longer than 64 KiB, so that pieces can lie too far apart for 16 bits, and declared before
    // the views, which point into it.
    const std::string text(200'000, 'x');
    std::vector<std::string_view> lines;
    for (const Piece& piece : GetParam().lines) {
        lines.push_back(piece.placed ? std::string_view(text).substr(piece.start, piece.length)
                                     : std::string_view());
    }
    const PackedLines packed(lines);
    // Checked apart from the lines themselves, because a wider packing than needed would give them
    // back just as well.
    EXPECT_EQ(packed.lines().packing(), GetParam().packing);
    ExpectSameLines(packed.lines(), lines);
}

// The span runs from the lowest start to the highest end. {65534, 1} ends at 65535, the largest
// 16-bit number, and {65535, 1} ends at 65536, which needs 32 bits. {7, 65536} starts at its own
// base, but its length alone is too large. In the case out of order the lowest start is 3, not the
// first line's 100.
INSTANTIATE_TEST_SUITE_P(
    Spans, PackedLinesTest,
    ::testing::Values(
        PackingCase{"None", {}, LinePacking::k16},
        PackingCase{"ShortLinesInOrder", {{0, 3}, {4, 0}, {8, 2}}, LinePacking::k16},
        PackingCase{"SpanJustUnder64KiB", {{0, 1}, {65534, 1}}, LinePacking::k16},
        PackingCase{"SpanOf64KiB", {{0, 1}, {65535, 1}}, LinePacking::k32},
        PackingCase{"OneLineOf64KiB", {{7, 65536}}, LinePacking::k32},
        PackingCase{
            "OutOfOrderFromTheLowest", {{100, 5}, {3, 5}, {50, 2}, {3, 0}}, LinePacking::k16},
        PackingCase{"ViewsOfNoPlace", {kNoPlace, {10, 2}, kNoPlace}, LinePacking::k16},
        PackingCase{"OnlyViewsOfNoPlace", {kNoPlace, kNoPlace}, LinePacking::k16},
        PackingCase{"FarApartInOneText", {{199'990, 10}, {0, 0}, {70'000, 3}}, LinePacking::k32}),
    [](const ::testing::TestParamInfo<PackingCase>& info) { return info.param.name; });

// Lines whose bytes span 4 GiB or more are kept as whole views; the pages
// behind them are never touched.
TEST(PackedLinesTest, SpansOf4GiBAndMoreAreKeptAsViews) {
    constexpr std::size_t k4GiB = std::size_t{1} << 32;
    // The extra 4096 bytes make room for the longest case, which starts at 1 and ends at 4 GiB +
    // 2.
    const ZeroedPages pages(k4GiB + 4096);
    const std::string_view all(static_cast<const char*>(pages.data()), pages.size());
    struct Case {
        const char* name;
        std::vector<std::string_view> lines;
        LinePacking packing;
    };
    // The same edge as at 64 KiB, one size up: the first case ends at 2^32 - 1, which 32 bits
    // still hold, and the second at 2^32, which they do not. In the third the length itself is
    // past 32 bits, though both lines start near the base.
    const Case cases[] = {
        {"SpanJustUnder4GiB", {all.substr(0, 1), all.substr(k4GiB - 2, 1)}, LinePacking::k32},
        {"SpanOf4GiB", {all.substr(0, 1), all.substr(k4GiB - 1, 1)}, LinePacking::kViews},
        {"OneLineLongerThan4GiB",
         {all.substr(1, k4GiB + 1), all.substr(2, 3)},
         LinePacking::kViews},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PackedLines packed(c.lines);
        EXPECT_EQ(packed.lines().packing(), c.packing);
        ExpectSameLines(packed.lines(), c.lines);
    }
}

// A text split into a pane's entries as it is read, against the split into a
// list of lines that the entries used to be made from; and the same text
// typed or pasted, against the plain model of a pane.
struct TextCase {
    const char* name;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryChunksOfTextTest : public ::testing::TestWithParam<TextCase> {};

// Line k ends with ends[k % ends.size()], so ends must not be empty. The Korean syllable takes
// three bytes in UTF-8 but one unit in UTF-16, which keeps the two lengths apart.
std::string NumberedLines(std::size_t count, std::string_view around,
                          const std::vector<std::string_view>& ends) {
    std::string text;
    for (std::size_t line = 0; line < count; ++line) {
        text.append(around).append("줄 ").append(std::to_string(line)).append(around);
        text.append(ends[line % ends.size()]);
    }
    return text;
}

// Lines of 70,000 bytes and more, with spaces around that trimming takes.
std::string LongLines() {
    // The second line is 140,001 bytes long before trimming and one byte after it; the last stays
    // at 70,001 bytes, since it has no spaces to lose.
    const std::string spaces(70'000, ' ');
    return "a\n" + spaces + "b" + spaces + "\r\n" + spaces + "\nc" + std::string(70'000, 'x');
}

TEST_P(EntryChunksOfTextTest, HoldsTheLinesOfTheSplitText) {
    const std::string& text = GetParam().text;
    const std::vector<std::string> expected = StringsOf(SplitTrimmedLines(text));

    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "runs counted before" : "runs not cut before");
        // Made anew in each pass, because it is moved into EntryChunksOfText.
        LineRuns runs;
        if (counted) {
            runs.CountLines(text);
        }
        PaneList list;
        list.AppendChunks(EntryChunksOfText(text, std::move(runs)));
        ASSERT_EQ(list.Count(), expected.size());
        EXPECT_THAT(StringsOf(PaneSnapshot(list).Entries()), ElementsAreArray(expected));

        PaneList adopted;
        // The same text by way of a list of lines: the pane's text and its totals must agree too,
        // not just its entries.
        adopted.AppendLines(SplitTrimmedLines(text));
        EXPECT_EQ(list.Text(), adopted.Text());
        EXPECT_EQ(list.Utf16Length(), adopted.Utf16Length());
        EXPECT_EQ(list.PieceTotal(), adopted.PieceTotal());
    }

    PaneList typed;
    testing::PaneReference reference;
    // Both positions are the start of an empty pane, so this replaces nothing and only inserts.
    typed.Replace({}, {}, text);
    reference.Replace({}, {}, text);
    EXPECT_EQ(typed.Text(), reference.text());
    EXPECT_THAT(StringsOf(PaneSnapshot(typed).Entries()), ElementsAreArray(reference.Entries()));
    const std::vector<std::string> lines = reference.Lines();
    ASSERT_EQ(typed.LineCount(), lines.size());
    for (std::size_t line = 0; line < lines.size(); ++line) {
        // An assertion that ends the test at the first wrong line, as the largest case would
        // otherwise report hundreds of thousands.
        ASSERT_EQ(typed.Line(line), lines[line]) << "line " << line;
    }
}

// The last case comes to a little over 5 MB. Its four line ends take turns, so every fourth
// numbered line is followed by a blank one.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryChunksOfTextTest,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"OneLineWithoutEnd", " 한 줄 "},
                      TextCase{"EveryLineEnd", "a\r\nb\rc\n\n d \r\n\r\re"},
                      TextCase{"EndsWithALoneCr", "a\r"},
                      TextCase{"OnlyBlankLines", " \n\t\r\n\n  "},
                      TextCase{"AChunkFull", NumberedLines(512, "", {"\n"})},
                      TextCase{"AChunkAndALine", NumberedLines(513, " ", {"\r\n", "\n"})},
                      TextCase{"LinesLongerThan64KiB", LongLines()},
                      // Larger than one thread is given: cut into runs, split
                      // on threads.
                      TextCase{"ManyRunsOfManyChunks",
                               NumberedLines(400'000, "\t", {"\n", "\r\n", "\r", "\n\n"})}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// The result pane's lines view another pane's lines where they are, in texts
// of their own after edits: the chunks give each back at its place.
TEST(EntryChunksViewingTest, KeepsAnotherPanesLinesWhereTheyAre) {
    PaneList list;
    list.AppendChunks(EntryChunksOfText(NumberedLines(3000, "", {"\n", "\r\n"})));
    // Ten edits, at 5, 306 and so on up to 2714, spread the entries over both the first text and
    // the edited ones.
    for (std::size_t at = 5; at < 2900; at += 301) {
        list.Replace({at, 1}, {at + 2, 0}, "고친 줄\n");
    }
    // The picked views point into what the snapshot holds, so it has to live for as long as they
    // are read.
    const auto snapshot = std::make_shared<const PaneSnapshot>(list);
    std::vector<std::string_view> picked;
    for (std::size_t entry = 0; entry < snapshot->Count(); entry += 3) {
        picked.push_back(snapshot->Entry(entry));
    }
    const LineChunks chunks = EntryChunksViewing(picked, snapshot);
    std::vector<std::string_view> held;
    for (const auto& chunk : chunks) {
        held.insert(held.end(), chunk->lines.begin(), chunk->lines.end());
    }
    // One line more than was picked: the chunks end with an empty line, checked next.
    ASSERT_EQ(held.size(), picked.size() + 1);
    EXPECT_EQ(held.back(), "");
    for (std::size_t entry = 0; entry < picked.size(); ++entry) {
        // Compares addresses, so a copy with equal bytes would fail.
        EXPECT_EQ(held[entry].data(), picked[entry].data()) << "entry " << entry;
        EXPECT_EQ(held[entry].size(), picked[entry].size()) << "entry " << entry;
    }
}

}  // namespace
}  // namespace quillfen
