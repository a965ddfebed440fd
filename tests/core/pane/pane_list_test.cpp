/*
 * Checks PaneList by making the same edits on it and on PaneReference, a plain model, and
 * comparing text, entries and lines after each edit. Further tests cover what is built on the
 * list: UTF-16 offsets, the pieces of long lines, undo and redo through PaneHistory, and
 * PaneSnapshot, which must keep its entries while the list changes. Edits under a history go
 * through its own Replace and AppendChunks, which change the list and record the step together.
 * Random tests use fixed seeds, so a failure comes back on the next run.
 */
#include "core/pane/pane_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "core/pane/pane_history.h"
#include "core/pane/pane_snapshot.h"
#include "core/text/line_splitting.h"
#include "tests/support/line_views.h"
#include "tests/support/pane_reference.h"

namespace quillfen {
namespace {

using ::testing::ElementsAreArray;
using testing::PaneReference;

// One edit of a table row: replace [from, to) by text, or append entries.
struct Edit {
    // Positions are a line and a byte offset in it, both from zero, and the range excludes its
    // end.
    TextPosition from;
    TextPosition to;
    std::string text;
    // When this is not empty the edit is an append, and from, to and text are ignored.
    std::vector<std::string> entries = {};
};

struct EditCase {
    const char* name;
    std::vector<Edit> edits;
    // The entries expected after the last edit, written by hand and not taken from the model.
    std::vector<std::string> entries;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages in
// place of raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

void Apply(PaneList& list, PaneReference& reference, const Edit& edit) {
    if (!edit.entries.empty()) {
        list.AppendLines(ViewsOf(edit.entries));
        reference.AppendEntries(edit.entries);
    } else {
        list.Replace(edit.from, edit.to, edit.text);
        reference.Replace(edit.from, edit.to, edit.text);
    }
}

// Compares the list with the model through each way of reading it: whole text, entries by
// snapshot, counts and single lines. An ASSERT that fails in here leaves only this function, so
// the calling test goes on.
void ExpectSame(const PaneList& list, const PaneReference& reference) {
    EXPECT_EQ(list.Text(), reference.text());
    EXPECT_THAT(StringsOf(PaneSnapshot(list).Entries()), ElementsAreArray(reference.Entries()));
    EXPECT_EQ(list.Count(), reference.Entries().size());
    const std::vector<std::string> lines = reference.Lines();
    // Must stop here on a mismatch, since the loop below would otherwise ask the list for lines it
    // may not have.
    ASSERT_EQ(list.LineCount(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(list.Line(i), lines[i]) << "line " << i;
    }
}

class PaneListEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(PaneListEditTest, AgreesWithThePlainModel) {
    PaneList list;
    PaneReference reference;
    for (const Edit& edit : GetParam().edits) {
        Apply(list, reference, edit);
        // Checked after every edit, so a failure points to the edit that caused it and not just to
        // the end result.
        ExpectSame(list, reference);
    }
    // The model could share a mistake with the list; the hand-written entries would still show it.
    EXPECT_THAT(StringsOf(PaneSnapshot(list).Entries()), ElementsAreArray(GetParam().entries));
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line = "줄 ";
        line.append(std::to_string(i));
        lines.push_back(line);
    }
    return lines;
}

// The removed index counts from zero, so NumberedWithout(1500, 700) lacks the line numbered 700.
std::vector<std::string> NumberedWithout(int count, int removed) {
    std::vector<std::string> lines = Numbered(count);
    lines.erase(lines.begin() + removed);
    return lines;
}

// A line end closing the text makes no entry after it: "a\n" is one entry, and "a\n\n\n" is "a"
// and two blank ones. An append below a line without an end first ends that line, so "typed" and
// "x" stay apart.
INSTANTIATE_TEST_SUITE_P(
    Edits, PaneListEditTest,
    ::testing::Values(
        EditCase{"EmptyHoldsNoEntry", {}, {}},
        EditCase{"TypedWithoutLineEnd", {{{0, 0}, {0, 0}, "abc"}}, {"abc"}},
        EditCase{"TypedLineEndMakesNoEntry", {{{0, 0}, {0, 0}, "a\n"}}, {"a"}},
        EditCase{"BlankLinesAreEntries", {{{0, 0}, {0, 0}, "a\n\n\n"}}, {"a", "", ""}},
        EditCase{"EveryLineEndSplits", {{{0, 0}, {0, 0}, "a\r\nb\rc\nd"}}, {"a", "b", "c", "d"}},
        EditCase{"AppendBelowALineWithoutEnd",
                 {{{0, 0}, {0, 0}, "typed"}, {{}, {}, "", {"x", "y"}}},
                 {"typed", "x", "y"}},
        EditCase{
            "AppendBelowLines", {{{0, 0}, {0, 0}, "x\n"}, {{}, {}, "", {"", "y"}}}, {"x", "", "y"}},
        EditCase{"ReplaceInsideALine",
                 {{{0, 0}, {0, 0}, "hello world"}, {{0, 6}, {0, 11}, "한글"}},
                 {"hello 한글"}},
        EditCase{"JoinLinesByDeletingTheirEnd",
                 {{{0, 0}, {0, 0}, "ab\ncd\nef"}, {{0, 2}, {1, 0}, ""}},
                 {"abcd", "ef"}},
        EditCase{"DeleteAcrossManyLines",
                 {{{0, 0}, {0, 0}, "1\n2\n3\n4\n5"}, {{1, 0}, {3, 1}, "x"}},
                 {"1", "x", "5"}},
        EditCase{"DeleteEverything", {{{0, 0}, {0, 0}, "1\n2\n3"}, {{0, 0}, {2, 1}, ""}}, {}},
        EditCase{"EditAcrossChunkBoundaries",
                 {{{}, {}, "", Numbered(2000)}, {{511, 2}, {513, 0}, "X"}},
                 [] {
                     std::vector<std::string> lines = Numbered(2000);
                     std::string joined = lines[511].substr(0, 2);
                     joined.append("X").append(lines[513]);
                     lines[511] = joined;
                     // The end of the erased range is exclusive: it takes 512 and 513, the latter
                     // already copied into the joined line.
                     lines.erase(lines.begin() + 512, lines.begin() + 514);
                     return lines;
                 }()},
        EditCase{"RemoveOneLineOfThousands",
                 {{{}, {}, "", Numbered(1500)}, {{700, 0}, {701, 0}, ""}},
                 NumberedWithout(1500, 700)}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

struct BadRange {
    const char* name;
    TextPosition from;
    TextPosition to;
};

class PaneListBadRangeTest : public ::testing::TestWithParam<BadRange> {};

TEST_P(PaneListBadRangeTest, IsRefusedAndChangesNothing) {
    PaneList list;
    list.Replace({}, {}, "abc\n한글\n");
    // A range has to be checked before anything is altered: a refused edit leaves both the text
    // and the version as they were.
    const std::uint64_t version = list.version();
    EXPECT_THROW(list.Replace(GetParam().from, GetParam().to, "x"), std::out_of_range);
    EXPECT_EQ(list.Text(), "abc\n한글\n");
    EXPECT_EQ(list.version(), version);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PaneListBadRangeTest,
                         ::testing::Values(BadRange{"Backwards", {0, 2}, {0, 1}},
                                           BadRange{"BackwardsOverLines", {1, 0}, {0, 3}},
                                           BadRange{"PastTheLastLine", {0, 0}, {3, 0}},
                                           BadRange{"PastALinesEnd", {0, 4}, {1, 0}}),
                         [](const ::testing::TestParamInfo<BadRange>& info) {
                             return info.param.name;
                         });

TEST(PaneListTest, AdoptsAFilesLinesAsEntries) {
    PaneList list;
    list.Replace({0, 0}, {0, 0}, "typed");
    // The CR LF ends do not survive: each adopted line is trimmed and ends in a single LF, and the
    // blank line in the file becomes an empty entry.
    list.AppendLines(SplitTrimmedLines(" a \r\nb\r\n\r\n"));
    EXPECT_THAT(StringsOf(PaneSnapshot(list).Entries()), ElementsAreArray({"typed", "a", "b", ""}));
    EXPECT_EQ(list.Text(), "typed\na\nb\n\n");
}

// Counted eight bytes at a time, with the rest byte by byte: every length and
// every mix of one- to four-byte characters, across the eight-byte steps.
TEST(PaneListTest, Utf16UnitsOfEveryMix) {
    // The characters take one, two, three and four bytes in UTF-8. Only the last lies beyond
    // U+FFFF and needs a surrogate pair, so it alone counts two units.
    const std::vector<std::pair<std::string, std::size_t>> characters = {
        {"a", 1}, {"\u00E9", 1}, {"\uD55C", 1}, {"\U0001F600", 2}};
    std::mt19937 random(5);
    for (int text = 0; text < 2000; ++text) {
        std::string utf8;
        std::size_t units = 0;
        // From 0 to 23 characters, so the empty text and texts shorter than eight bytes come up as
        // well.
        const int count = static_cast<int>(random() % 24);
        for (int c = 0; c < count; ++c) {
            const auto& [character, its_units] = characters[random() % characters.size()];
            utf8 += character;
            units += its_units;
        }
        ASSERT_EQ(Utf16Units(utf8), units) << utf8;
    }
}

TEST(PaneListTest, Utf16OffsetsRoundTrip) {
    PaneList list;
    list.Replace({0, 0}, {0, 0}, "a한\n\xF0\x9F\x98\x80z\n\nend");
    // Each line's units with one for each line end between them: 2 for "a한", 3 for the emoji and
    // z, 0 for the blank line and 3 for "end", 11 in all.
    EXPECT_EQ(list.Utf16Length(), 2u + 1 + 3 + 1 + 0 + 1 + 3);
    // The end of the text is a valid offset too, hence the inclusive bound.
    for (std::size_t offset = 0; offset <= list.Utf16Length(); ++offset) {
        const TextPosition position = list.PositionAtUtf16(offset);
        if (offset == 4) {  // inside the surrogate pair: after the character
            EXPECT_EQ(list.Utf16Offset(position), 5u) << offset;
        } else {
            EXPECT_EQ(list.Utf16Offset(position), offset) << offset;
        }
    }
    // Offset 2 is the end of the first line and the line end takes one unit, so 3 is the start of
    // the second line.
    EXPECT_EQ(list.PositionAtUtf16(3), (TextPosition{1, 0}));
}

TEST(PaneListTest, LongLinesComeInPiecesThatKeepClustersWhole) {
    std::string line;
    while (line.size() < 3 * kPieceBytes) {
        // One cluster is three jamo of three bytes each, so cluster borders are exactly the
        // multiples of 9.
        line += "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB";  // 한 as three jamo
    }
    // The loop may overshoot three full pieces by part of a cluster, and the rest then needs a
    // fourth piece.
    EXPECT_EQ(PieceCount(line), 3u + (line.size() > 3 * kPieceBytes));
    for (std::size_t piece = 1; piece < PieceCount(line); ++piece) {
        // A start that is no multiple of 9 would cut a syllable in two. Starts must also grow, or
        // a piece would be empty.
        EXPECT_EQ(PieceStart(line, piece) % 9, 0u) << piece;
        EXPECT_GT(PieceStart(line, piece), PieceStart(line, piece - 1));
    }
    PaneList list;
    list.AppendLines(std::vector<std::string_view>{"short", line, "x"});
    // One piece each for "short" and "x", and one for the blank line that follows the last entry's
    // line end.
    EXPECT_EQ(list.PieceTotal(), 1 + PieceCount(line) + 1 + 1);
    EXPECT_EQ(list.FirstPieceOf(2), 1 + PieceCount(line));
    EXPECT_EQ(list.PieceAt(2), (std::pair<std::size_t, std::size_t>{1, 1}));
}

TEST(PaneHistoryTest, TypingUndoesAWordAtATimeAndALoadAtOnce) {
    PaneList list;
    PaneHistory history;
    TextPosition caret{};
    for (const char* typed : {"h", "i", " ", "y", "o", "u"}) {
        // Each call returns the caret for the next one; typing goes on from there, which lets
        // neighbouring keystrokes join into one undo step.
        caret = history.Replace(list, caret, caret, typed, PaneHistory::EditKind::kTyping, caret);
    }
    history.AppendChunks(list, EntryChunksOf(SplitTrimmedLines("x\ny\n")), caret);
    EXPECT_EQ(list.Text(), "hi you\nx\ny\n");
    // Undoing the load gives back the caret that was handed to AppendChunks.
    EXPECT_EQ(history.Undo(list), caret);
    EXPECT_EQ(list.Text(), "hi you");
    history.Undo(list);
    // The space belongs to the word before it, so the steps are "hi ", "you" and the load: three
    // undos empty the list and three redos restore it.
    EXPECT_EQ(list.Text(), "hi ");
    history.Undo(list);
    EXPECT_EQ(list.Text(), "");
    EXPECT_FALSE(history.CanUndo());
    history.Redo(list);
    history.Redo(list);
    history.Redo(list);
    EXPECT_EQ(list.Text(), "hi you\nx\ny\n");
    EXPECT_FALSE(history.CanRedo());
}

TEST(PaneHistoryTest, RandomEditsUndoAndRedoExactly) {
    std::mt19937 random(7);
    // Drawn one after another, "\r" and "\n" can meet and form a single line end, and the empty
    // piece gives edits that insert nothing.
    const std::vector<std::string> pieces = {"a", "한", "\n", "\r\n", "xyz", "", "\r", "  "};
    for (int round = 0; round < 30; ++round) {
        PaneList list;
        PaneHistory history;
        PaneReference reference;
        // texts[n] is the text after n steps, beginning with the empty list, which lets the loops
        // below look up what each undo and redo must give.
        std::vector<std::string> texts = {list.Text()};
        for (int step = 0; step < 40; ++step) {
            if (random() % 10 == 0) {
                std::string entry = std::to_string(step);
                entry.append("e");
                // The entry is copied here before the next statement appends line ends to the
                // string itself. Those two line ends split into the entry and one blank entry.
                const std::vector<std::string> entries = {entry, ""};
                history.AppendChunks(list, EntryChunksOf(SplitTrimmedLines(entry.append("\n\n"))),
                                     {});
                reference.AppendEntries(entries);
            } else {
                const auto [from, to] = testing::AnyRange(list, random);
                std::string text;
                // Zero to three pieces; with none the edit is a plain deletion, or no change at
                // all when the range is empty too.
                for (int i = random() % 4; i > 0; --i) {
                    text += pieces[random() % pieces.size()];
                }
                history.Replace(list, from, to, text, PaneHistory::EditKind::kOther, from);
                reference.Replace(from, to, text);
            }
            ExpectSame(list, reference);
            texts.push_back(list.Text());
        }
        // There must be exactly one undo step for each edit of kind kOther or append, even for an
        // edit that changed nothing.
        for (std::size_t back = texts.size() - 1; back > 0; --back) {
            ASSERT_TRUE(history.Undo(list));
            ASSERT_EQ(list.Text(), texts[back - 1]);
        }
        for (std::size_t forward = 1; forward < texts.size(); ++forward) {
            ASSERT_TRUE(history.Redo(list));
            ASSERT_EQ(list.Text(), texts[forward]);
        }
    }
}

}  // namespace
}  // namespace quillfen

namespace quillfen {
namespace {

// A snapshot shows its moment's entries however the list changes after: the
// edits below replace, merge and free every chunk the list had. Sizes on both
// sides of the one the threads copy from.
class PaneSnapshotTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PaneSnapshotTest, KeepsTheEntriesOfItsMomentThroughLaterEdits) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < GetParam(); ++i) {
        lines.push_back("줄 " + std::to_string(i));
    }
    PaneList list;
    list.AppendLines(ViewsOf(lines));
    const PaneSnapshot snapshot(list);
    const std::uint64_t version = list.version();
    // Each edit removes up to three line ends and puts one back, so a long list loses two lines at
    // a time. With the sizes 0 and 3 the loop soon stops, as it needs more than two lines.
    for (int edit = 0; edit < 50 && list.LineCount() > 2; ++edit) {
        list.Replace({0, 1}, {std::min<std::size_t>(list.LineCount() - 1, 3), 0}, "새\n");
    }
    list.Clear();
    EXPECT_EQ(snapshot.version(), version);
    // Shows that the edits did count as changes, while the snapshot still reports the version it
    // was taken at.
    EXPECT_NE(list.version(), version);
    EXPECT_EQ(snapshot.Count(), lines.size());
    EXPECT_THAT(StringsOf(snapshot.Entries()), ::testing::ElementsAreArray(lines));
}

// Shares of a snapshot whose chunks were cut unevenly by edits: together, in
// order, they are its entries, each with its right place and number.
TEST_P(PaneSnapshotTest, SharesWalkEveryEntryOnceInOrder) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < GetParam(); ++i) {
        lines.push_back("줄 " + std::to_string(i));
    }
    PaneList list;
    list.AppendLines(ViewsOf(lines));
    for (std::size_t at = 7; at + 1 < list.LineCount() && at < 1500; at += 97) {
        list.Replace({at, 0}, {at, 0}, "끼움\n");
    }
    const PaneSnapshot snapshot(list);
    const std::vector<std::string> entries = StringsOf(snapshot.Entries());
    // With 64 shares and only 0 or 3 entries, some shares have nothing to walk and must not call
    // back.
    for (const unsigned shares : {1u, 2u, 7u, 64u}) {
        std::vector<std::string> walked;
        for (unsigned share = 0; share < shares; ++share) {
            snapshot.ForEachEntryOfShare(
                share, shares, [&](std::string_view entry, const PaneSnapshot::Place& place) {
                    // walked carries on from share to share, so its size is the entry's number in
                    // the whole snapshot, not within the share.
                    EXPECT_EQ(place.index, walked.size());
                    EXPECT_EQ(snapshot.chunks()[place.chunk]->lines[place.line], entry);
                    EXPECT_EQ(snapshot.Entry(place.index), entry);
                    walked.emplace_back(entry);
                });
        }
        EXPECT_EQ(walked, entries) << shares << " shares";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaneSnapshotTest, ::testing::Values(0, 3, 2000, 200000));

}  // namespace
}  // namespace quillfen
