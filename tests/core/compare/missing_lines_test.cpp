/*
 * Checks that the searches for left lines absent from the right side agree with each other at each
 * level, from plain lists down to the hash table beneath them. The upper tests compare a search
 * with a written-out answer, a linear search or a one-thread run. Snapshot tests then edit two
 * pane lists, search their snapshots and reuse a kept right table, and stop tests expect a
 * requested stop to surface as an exception. The last tests drive the table and the line hash
 * directly, where room is made and shares are prepared before lines go in.
 */
#include "core/compare/missing_lines.h"

#include "core/compare/entry_lists.h"
#include "core/compare/line_hash.h"
#include "core/compare/line_keys.h"
#include "core/compare/line_table.h"
#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/threads.h"
#include "tests/support/line_views.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillfen {
namespace {

using ::testing::ElementsAreArray;

// `missing` holds the expected lines trimmed, in left order and with duplicates. `name` becomes
// part of the test's name, so it must be unique in the list and made of letters and digits.
struct ExtractionCase {
    const char* name;
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::vector<std::string> missing;
};

class FindMissingLinesTest : public ::testing::TestWithParam<ExtractionCase> {};

// ElementsAreArray compares position by position, so a result with the right lines in another
// order fails too.
TEST_P(FindMissingLinesTest, ListsLeftLinesThatRightLacks) {
    const ExtractionCase& c = GetParam();
    EXPECT_THAT(FindMissingLines(ViewsOf(c.left), ViewsOf(c.right)), ElementsAreArray(c.missing));
}

// Only the left side is trimmed: " b " on the left finds "b", while " b" on the right does not
// match a left "b". Matching is by bytes, so the syllable U+AC00 does not match its decomposed
// form U+1100 U+1161, though both display alike.
INSTANTIATE_TEST_SUITE_P(
    Panes, FindMissingLinesTest,
    ::testing::Values(
        ExtractionCase{"TrimsLeftSkipsBlanks", {"a", " b ", "", "c"}, {"b"}, {"a", "c"}},
        ExtractionCase{"DuplicatesAreKept", {"a", "a"}, {}, {"a", "a"}},
        ExtractionCase{"EmptyLeft", {}, {"a"}, {}},
        ExtractionCase{"EmptyRightListsEveryNonBlank", {"x", "  ", "\t", "y"}, {}, {"x", "y"}},
        ExtractionCase{"BlankLeftNeverListedEvenWithoutBlankRight", {"", " "}, {"z"}, {}},
        ExtractionCase{"UntrimmedRightDoesNotMatch", {"b", "c"}, {" b", "c\t"}, {"b", "c"}},
        ExtractionCase{"CaseMatters", {"Abc", "abc"}, {"abc"}, {"Abc"}},
        ExtractionCase{"LeftOrderIsKept", {"3", "1", "2", "1"}, {"2"}, {"3", "1", "1"}},
        ExtractionCase{"HangulComparedExactly", {"홍길동", "김철수 "}, {"김철수"}, {"홍길동"}},
        ExtractionCase{
            "NfcAndNfdDiffer", {"\xEA\xB0\x80"}, {"\xE1\x84\x80\xE1\x85\xA1"}, {"\xEA\xB0\x80"}},
        ExtractionCase{"RightDuplicatesDoNotMatter", {"a", "b"}, {"a", "a", "a"}, {"b"}}),
    [](const ::testing::TestParamInfo<ExtractionCase>& info) { return info.param.name; });

TEST(FindMissingLinesTest, MatchesTheLinearSearchOnMixedLists) {
    // The hash lookup must give exactly what searching the right list entry by
    // entry gives.
    std::vector<std::string> left;
    std::vector<std::string> right;
    // Each number below 1000 occurs three times on the left, with differing padding. The right
    // side gets the multiples of 3 below 1200, since 1200 is itself a multiple of 3 and the
    // remainder keeps that property. So " 21" is found, while " 35\t" (35 is divisible by 7 and by
    // 5) is expected as "35".
    for (int i = 0; i < 3000; ++i) {
        std::string entry(i % 7 == 0 ? " " : "");
        entry += std::to_string(i % 1000);
        if (i % 5 == 0) {
            entry.append("\t");
        }
        left.push_back(entry);
        if (i % 3 == 0) {
            right.push_back(std::to_string(i % 1200));
        }
    }
    std::vector<std::string> expected;
    for (const std::string& entry : left) {
        // Each entry contains a digit, so neither search can return npos. For " 35\t" the first
        // kept character is at 1 and the last at 2, which gives a length of 2.
        const std::string_view trimmed = std::string_view(entry).substr(
            entry.find_first_not_of(" \t"),
            entry.find_last_not_of(" \t") - entry.find_first_not_of(" \t") + 1);
        if (std::find(right.begin(), right.end(), trimmed) == right.end()) {
            expected.emplace_back(trimmed);
        }
    }
    EXPECT_THAT(FindMissingLines(ViewsOf(left), ViewsOf(right)), ElementsAreArray(expected));
}

class FindMissingLinesOnThreadsTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(FindMissingLinesOnThreadsTest, GivesWhatOneThreadGives) {
    // Long enough lists that every thread has a share, with duplicates,
    // blanks and untrimmed lines on both sides.
    std::vector<std::string> left;
    std::vector<std::string> right;
    // The product stays below 1.2 billion, within a 32-bit int. 7919 shares no factor with 90,000,
    // so the first 90,000 steps give each number once in scattered order and the other 60,000
    // repeat some of them. Entries at multiples of 13 are then blanked, whatever padding they had.
    for (int i = 0; i < 150'000; ++i) {
        std::string entry = i % 11 == 0 ? " " : "";
        entry += std::to_string((i * 7919) % 90'000);
        if (i % 13 == 0) {
            entry = "";
        }
        left.push_back(entry);
        if (i % 3 == 0) {
            right.push_back(std::to_string(i % 100'000) + (i % 17 == 0 ? " " : ""));
        }
    }
    const auto expected = FindMissingLinesOnThreads(ViewsOf(left), ViewsOf(right), 1);
    // Two empty results would also be equal, so the size is checked before the comparison with one
    // thread means anything.
    EXPECT_GT(expected.size(), 10'000u);
    // The comparison is sensitive to order: what the threads find in their shares must come out in
    // left order, whichever thread finishes first.
    EXPECT_EQ(FindMissingLinesOnThreads(ViewsOf(left), ViewsOf(right), GetParam()), expected);
    // Small lists on many threads: most threads get little or nothing.
    const std::vector<std::string> few_left = {"a", "b", " c ", "a"};
    const std::vector<std::string> few_right = {"b"};
    EXPECT_THAT(FindMissingLinesOnThreads(ViewsOf(few_left), ViewsOf(few_right), GetParam()),
                ElementsAreArray({"a", "c", "a"}));
}

// The window's comparison reads its snapshots where their chunks hold the
// entries, chunks that edits have cut unevenly: it finds what the lists of
// the same entries give, on any number of threads.
TEST_P(FindMissingLinesOnThreadsTest, SnapshotsGiveWhatTheirEntriesGive) {
    std::vector<std::string> left;
    std::vector<std::string> right;
    for (int i = 0; i < 60'000; ++i) {
        std::string entry = i % 11 == 0 ? " " : "";
        entry += std::to_string((i * 7919) % 40'000);
        left.push_back(entry);
        if (i % 3 == 0) {
            right.push_back(std::to_string(i % 50'000) + (i % 17 == 0 ? " " : ""));
        }
    }
    PaneList left_list;
    left_list.AppendLines(ViewsOf(left));
    PaneList right_list;
    right_list.AppendLines(ViewsOf(right));
    // Fifteen places, from 5 to 2959, are edited in both lists. On the left a line is put in at an
    // empty range; on the right a range reaching to the start of the next entry is replaced with
    // nothing.
    for (std::size_t at = 5; at < 3000; at += 211) {
        left_list.Replace({at, 0}, {at, 0}, "끼움\n");
        right_list.Replace({at, 0}, {at + 1, 0}, "");
    }
    const PaneSnapshot left_snapshot(left_list);
    const PaneSnapshot right_snapshot(right_list);
    // The reference is computed from the snapshots' own entries, because the vectors `left` and
    // `right` do not have the edits.
    const auto expected =
        FindMissingLinesOnThreads(left_snapshot.Entries(), right_snapshot.Entries(), 1);
    EXPECT_GT(expected.size(), 10'000u);
    EXPECT_EQ(FindMissingEntriesOnThreads(left_snapshot, right_snapshot, GetParam()), expected);
    // The right snapshot's table kept, built on as many threads or on one,
    // and searched more than once, for this left snapshot and for another.
    for (const unsigned build_threads : {1u, GetParam()}) {
        const RightEntryTable kept(right_snapshot, build_threads);
        EXPECT_EQ(kept.MissingEntriesOf(left_snapshot, GetParam()), expected);
        EXPECT_EQ(kept.MissingEntriesOf(left_snapshot, 1), expected);
        PaneList other_left;
        // This left list is filled from the vector `right` as it was before right_list was edited,
        // with one more line put in front, so the kept table answers for a left side it has not
        // met.
        other_left.AppendLines(ViewsOf(right));
        other_left.Replace({0, 0}, {0, 0}, "오른쪽에 없는 줄\n");
        const PaneSnapshot other(other_left);
        EXPECT_EQ(kept.MissingEntriesOf(other, GetParam()),
                  FindMissingEntriesOnThreads(other, right_snapshot, 1));
    }
}

// The stop is requested before any work begins, so the outcome does not depend on timing. The
// three expectations cover a whole comparison, the building of a right table, and a search in a
// table already built.
TEST_P(FindMissingLinesOnThreadsTest, AComparisonToStopThrowsAndGivesNothing) {
    std::vector<std::string> left;
    for (int i = 0; i < 100'000; ++i) {
        left.push_back(std::to_string(i));
    }
    PaneList left_list;
    left_list.AppendLines(ViewsOf(left));
    PaneList right_list;
    right_list.AppendLines(ViewsOf(std::vector<std::string>(left.begin(), left.begin() + 500)));
    std::stop_source stop;
    stop.request_stop();
    const WorkControl control(stop.get_token());
    EXPECT_THROW(FindMissingEntriesOnThreads(PaneSnapshot(left_list), PaneSnapshot(right_list),
                                             GetParam(), control),
                 WorkStopped);
    EXPECT_THROW(RightEntryTable(PaneSnapshot(left_list), GetParam(), control), WorkStopped);
    // Built without the stopped control, so the exception expected next can only come from the
    // search.
    const RightEntryTable kept(PaneSnapshot(right_list), GetParam());
    EXPECT_THROW(kept.MissingEntriesOf(PaneSnapshot(left_list), GetParam(), control), WorkStopped);
}

// One thread is left out because it is the reference. UsableThreads() may equal another value
// here; the tests are then repeated under a different index, without a name clash.
INSTANTIATE_TEST_SUITE_P(Threads, FindMissingLinesOnThreadsTest,
                         ::testing::Values(2u, 3u, UsableThreads(), 16u));

// The comparison's threads look whether to stop between runs of their
// shares: the runs are the share, in order, and a stop ends the walk at the
// end of the run it came in.
TEST(ForEachOfShareInRunsTest, WalksTheShareInOrderAndStopsBetweenRuns) {
    std::vector<std::string> lines;
    // Seven runs and five entries more, so that the total is no whole number of runs.
    for (std::size_t i = 0; i < 7 * kEntriesBetweenStopLooks + 5; ++i) {
        lines.push_back(std::to_string(i));
    }
    const std::vector<std::string_view> views = ViewsOf(lines);
    const ListEntries entries(views);
    for (unsigned share = 0; share < 3; ++share) {
        std::vector<std::size_t> whole;
        entries.ForEachOfShare(share, 3, [&](std::string_view, const PaneSnapshot::Place& place) {
            whole.push_back(place.index);
        });
        std::vector<std::size_t> in_runs;
        ForEachOfShareInRuns(entries, share, 3, WorkControl::Unwatched(),
                             [&](std::string_view, const PaneSnapshot::Place& place) {
                                 in_runs.push_back(place.index);
                             });
        // Equal index lists mean that no entry is lost, repeated or moved where one run ends and
        // the next begins.
        EXPECT_EQ(in_runs, whole) << "share " << share;
    }
    std::stop_source stop;
    const WorkControl control(stop.get_token());
    std::size_t walked = 0;
    EXPECT_THROW(ForEachOfShareInRuns(entries, 0, 1, control,
                                      [&](std::string_view, const PaneSnapshot::Place&) {
                                          // The stop comes ten entries into the second run. That
                                          // run is still finished, so the walk should end after
                                          // about two runs: beyond the entry that asked for the
                                          // stop, yet well short of the seven runs it would cover
                                          // if the stop were ignored.
                                          if (++walked == kEntriesBetweenStopLooks + 10) {
                                              stop.request_stop();
                                          }
                                      }),
                 WorkStopped);
    EXPECT_GT(walked, kEntriesBetweenStopLooks + 10);
    EXPECT_LT(walked, 3 * kEntriesBetweenStopLooks);
}

TEST(FindMissingLinesTest, TellsApartLinesThatDifferInOneByteAnywhere) {
    // Lines of every length up to 40 bytes; for each, a copy with one byte
    // changed at every position. Only the unchanged line is in the right list.
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::vector<std::string> expected;
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string line;
        for (std::size_t i = 0; i < length; ++i) {
            line += static_cast<char>('a' + i % 26);
        }
        right.push_back(line);
        left.push_back(line);
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = line;
            // Right lines consist of the letters a to z, so neither '#' nor a byte with its high
            // bit set can turn a copy into another right line. For "ab" the copies are "#b" and
            // "a\xE2". Both replacements lie above U+0020, so trimming leaves the copies whole.
            changed[at] = at + 1 < length ? '#' : static_cast<char>(changed[at] ^ 0x80);
            left.push_back(changed);
            expected.push_back(changed);
        }
    }
    EXPECT_THAT(FindMissingLines(ViewsOf(left), ViewsOf(right)), ElementsAreArray(expected));
}

}  // namespace
}  // namespace quillfen

namespace quillfen {
namespace {

// The lines of `left` that a table of `right`, keyed with `seed`, lacks.
std::vector<std::string_view> LackingFromTable(std::span<const std::string_view> right,
                                               std::span<const std::string_view> left,
                                               std::uint64_t seed = ProcessHashSeed()) {
    // The steps go in this order: make room for the number of lines, prepare the table (here as
    // share 0 of 1, thus all at once), then insert. Each right line goes in with its index in
    // `right` as its reference.
    LineTable table{ListKeys{right}, seed};
    table.MakeRoomFor(right.size());
    table.PrepareShare(0, 1);
    table.Insert([&](auto&& emit) {
        for (std::size_t i = 0; i < right.size(); ++i) {
            emit(right[i], static_cast<std::uint32_t>(i));
        }
    });
    std::vector<std::string_view> lacking;
    table.ForEachPicked(
        [&](auto&& emit) {
            for (const std::string_view line : left) {
                // The collecting function receives the line alone, so the number sent with it does
                // not affect the result and 0 serves for each.
                emit(line, 0);
            }
        },
        Membership::kLacking, [&](std::string_view line) { lacking.push_back(line); });
    return lacking;
}

// A default view has a null pointer and "" has not, yet both have length zero and must count as
// the same line. Unlike the list search, the table does not skip blanks, so an empty line it lacks
// is reported.
TEST(LineTableTest, EmptyViewsWithoutDataAreFoundAndStored) {
    // Default-constructed views have no data pointer at all.
    const std::vector<std::string_view> right = {std::string_view(), "a"};
    EXPECT_THAT(
        LackingFromTable(right, std::vector<std::string_view>{std::string_view(), "", "a", "b"}),
        ElementsAreArray({"b"}));
    EXPECT_THAT(LackingFromTable(std::vector<std::string_view>{"a"}, right),
                ElementsAreArray({""}));
}

TEST(LineTableTest, EverySeedGivesTheSameAnswers) {
    std::vector<std::string> right;
    std::vector<std::string> left;
    for (int i = 0; i < 5000; ++i) {
        right.push_back(std::to_string(i * 3) + "r");
        left.push_back(std::to_string(i * 2) + "r");
    }
    const std::vector<std::string_view> expected =
        LackingFromTable(ViewsOf(right), ViewsOf(left), 0);
    // The right numbers are multiples of 3 up to 14997, the left ones multiples of 2 up to 9998.
    // They share the multiples of 6 from 0 to 9996, which are 1667, so 3333 left lines are
    // lacking.
    EXPECT_EQ(expected.size(), 5000u - 1667u);
    for (const std::uint64_t seed : {std::uint64_t{1}, ~std::uint64_t{0}, ProcessHashSeed()}) {
        EXPECT_EQ(LackingFromTable(ViewsOf(right), ViewsOf(left), seed), expected) << seed;
    }
}

TEST(LineTableTest, InsertOrFindGivesTheFirstReferenceOfEqualLines) {
    const std::vector<std::string> lines = {"a", "b", "a", "c", "b"};
    LineTable table(ListKeys<std::string>(lines), 7);
    table.MakeRoomFor(lines.size());
    table.PrepareShare(0, 1);
    std::vector<std::uint32_t> held;
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
        // The caller supplies the hash, which must be made with the table's own seed, 7. The
        // second "a" offers reference 2 and gets back 0, held since the first. "c" gets 3, its
        // position in `lines`, although it is only the third distinct line.
        held.push_back(table.InsertOrFind(lines[i], HashLine(lines[i], 7), i));
    }
    EXPECT_THAT(held, ElementsAreArray({0u, 1u, 0u, 3u, 1u}));
    EXPECT_EQ(table.Find("c", HashLine("c", 7)), 3u);
    EXPECT_EQ(table.Find("d", HashLine("d", 7)), std::nullopt);
}

TEST(LineHashTest, TheSeedChangesWhereLinesGo) {
    // Lines that share their slot bits under one seed spread under another.
    int same_slot = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string line = "line " + std::to_string(i);
        // Two unrelated hashes agree in their low 16 bits once in 65,536 times, so about 0.015
        // matches are expected in 1000 lines. A hash that ignored its seed would give 1000.
        same_slot += (HashLine(line, 0) & 0xFFFF) == (HashLine(line, 1) & 0xFFFF);
    }
    EXPECT_LT(same_slot, 5);
    EXPECT_NE(ProcessHashSeed(), 0u);
}

}  // namespace
}  // namespace quillfen
