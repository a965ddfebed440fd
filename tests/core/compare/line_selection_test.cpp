/*
 * Compares two texts line by line and checks which left lines are picked: those the right text
 * holds or lacks, with repeats kept or dropped, and with letter case counted or ignored.
 * PlainAnswer works the answer out with sets and ICU and serves as the reference. The table test
 * holds it, the text route and the list route to hand-written answers, and the random tests then
 * compare both routes with it on several thread counts. Further tests write the result to a file
 * through a sink and check FirstOfEachLine, which drops repeats from a list of lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <span>
#include <string>

#include "core/compare/distinct_lines.h"
#include "core/compare/missing_lines.h"
#include "core/log/line_output.h"
#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "core/text/trim.h"
#include "tests/support/icu_folding.h"
#include "tests/support/line_views.h"

namespace quillfen {
namespace {

using ::testing::ElementsAreArray;

// Names for the eight combinations of the three members. The defaults pick lacking lines, keep
// repeats and count case, so the first two spell out only what differs.
constexpr LineSelection kMissing{};
constexpr LineSelection kCommon{Membership::kHeld};
constexpr LineSelection kMissingOnce{Membership::kLacking, true};
constexpr LineSelection kCommonOnce{Membership::kHeld, true};
constexpr LineSelection kMissingIgnoringCase{Membership::kLacking, false, LetterCase::kIgnored};
constexpr LineSelection kCommonIgnoringCase{Membership::kHeld, false, LetterCase::kIgnored};
constexpr LineSelection kMissingOnceIgnoringCase{Membership::kLacking, true, LetterCase::kIgnored};
constexpr LineSelection kCommonOnceIgnoringCase{Membership::kHeld, true, LetterCase::kIgnored};

// What the selection gives, read plainly: the left text's trimmed,
// non-blank lines, each looked up in a set of the right text's trimmed lines
// (case-folded by ICU itself when case is ignored).
std::vector<std::string> PlainAnswer(const std::string& left_text, const std::string& right_text,
                                     const LineSelection& selection) {
    // Both sides and the record of listed lines go through this one key, so equality means the
    // same in each place.
    const auto key = [&](std::string_view line) {
        return selection.letter_case == LetterCase::kIgnored ? FoldedByIcu(line)
                                                             : std::string(line);
    };
    const LineList right_lines = SplitTrimmedLines(right_text);
    const std::vector<std::string_view> left_lines = LineViewsOf(left_text);
    std::set<std::string> right;
    for (const std::string_view line : right_lines.lines()) {
        right.insert(key(line));
    }
    std::set<std::string> listed;
    std::vector<std::string> answer;
    for (const std::string_view entry : left_lines) {
        const std::string_view line = Trim(entry);
        // The order of the tests matters: blanks go first, then membership, and a key is recorded
        // as listed only when the line is really picked. With case ignored and repeats dropped,
        // Apple, apple and APPLE share the key apple, so the first insert succeeds and the other
        // two lines are skipped.
        if (line.empty() || right.contains(key(line)) != (selection.lines == Membership::kHeld) ||
            (selection.once && !listed.insert(key(line)).second)) {
            continue;
        }
        // Gives the line as it stands on the left, trimmed but not folded.
        answer.emplace_back(line);
    }
    return answer;
}

// The same asked of the lists that the window would hold.
std::vector<std::string> ListAnswer(const std::string& left_text, const std::string& right_text,
                                    const LineSelection& selection, unsigned threads) {
    const std::vector<std::string_view> left = LineViewsOf(left_text);
    const LineList right = SplitTrimmedLines(right_text);
    return StringsOf(SelectLinesOnThreads(left, right.lines(), selection, threads));
}

// The name becomes the end of the test's name, so it holds only characters GoogleTest accepts
// there. The last member is the expected answer, in the left text's order.
struct SelectionCase {
    const char* name;
    LineSelection selection;
    std::string left;
    std::string right;
    std::vector<std::string> lines;
};

class SelectLinesTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectLinesTest, GivesTheLinesAsked) {
    const SelectionCase& c = GetParam();
    EXPECT_THAT(StringsOf(SelectLinesOfTextsOnThreads(c.left, c.right, c.selection, 1)),
                ElementsAreArray(c.lines));
    EXPECT_THAT(ListAnswer(c.left, c.right, c.selection, 1), ElementsAreArray(c.lines));
    // Checks the reference itself against the hand-written answer, which is what lets the random
    // tests rely on it.
    EXPECT_THAT(PlainAnswer(c.left, c.right, c.selection), ElementsAreArray(c.lines));
}

// In CommonKeepsDuplicatesInLeftOrder the left lines are b, a, b, a blank, c and b, and the right
// holds c and b, so only a and the blank drop out. In FullWidthStaysFullWidth the full-width
// capitals ABC match their full-width small letters, but full-width QUILL does not match ASCII
// quill, because folding changes case and not width.
INSTANTIATE_TEST_SUITE_P(
    Selections, SelectLinesTest,
    ::testing::Values(
        SelectionCase{"MissingAsAlways", kMissing, "b\na\n b \n\nc", "c", {"b", "a", "b"}},
        SelectionCase{"CommonKeepsDuplicatesInLeftOrder",
                      kCommon,
                      "b\r\na\n b \n\nc\nb",
                      "c\n b\n",
                      {"b", "b", "c", "b"}},
        SelectionCase{"CommonOfNothing", kCommon, "a\nb", "", {}},
        SelectionCase{"CommonNeverBlank", kCommon, "\n \t\n", "\n  \n", {}},
        SelectionCase{"CaseCountsUnlessIgnored", kCommon, "Apple\napple", "apple", {"apple"}},
        SelectionCase{"MissingOnce", kMissingOnce, "b\na\nb\nA\na", "x", {"b", "a", "A"}},
        SelectionCase{"CommonOnce", kCommonOnce, "b\na\nb\nc\na", "a\nb", {"b", "a"}},
        SelectionCase{"LeftLinesShownAsTheyAre",
                      kCommonIgnoringCase,
                      "APPLE\nApple\npear",
                      "apple",
                      {"APPLE", "Apple"}},
        SelectionCase{"GermanSharpS", kCommonIgnoringCase, "Straße\nStrase", "STRASSE", {"Straße"}},
        SelectionCase{"GreekFinalSigma", kCommonIgnoringCase, "ΣΊΣΥΦΟΣ", "σίσυφος", {"ΣΊΣΥΦΟΣ"}},
        SelectionCase{"HangulUntouched",
                      kMissingIgnoringCase,
                      "홍길동\n홍길순\n김철수 Seoul",
                      "홍길동\n김철수 SEOUL",
                      {"홍길순"}},
        SelectionCase{"FullWidthStaysFullWidth",
                      kMissingIgnoringCase,
                      "ＡＢＣ\nＱＵＩＬＬ",
                      "ａｂｃ\nquill",
                      {"ＱＵＩＬＬ"}},
        SelectionCase{"OnceIgnoringCaseKeepsTheFirstForm",
                      kMissingOnceIgnoringCase,
                      "Apple\napple\nAPPLE\nStraße\nSTRASSE",
                      "",
                      {"Apple", "Straße"}},
        SelectionCase{"CommonOnceIgnoringCase",
                      kCommonOnceIgnoringCase,
                      "σίσυφος\nΣΊΣΥΦΟΣ\nx",
                      "ΣΊΣΥΦΟΣ",
                      {"σίσυφος"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// Random texts whose lines come in several cases, with blanks, duplicates,
// trimmed bytes around lines and every line end.
std::string RandomText(std::mt19937& random, std::size_t lines) {
    // Words that folding makes equal sit beside near misses, such as İ and i or the two Hangul
    // names that differ in one syllable. One word in 18 is empty, which leaves a blank line when
    // no suffix follows.
    static constexpr std::string_view kWords[] = {
        "apple",   "Apple",   "APPLE",  "straße", "STRASSE", "Strasse",
        "σίσυφος", "ΣΊΣΥΦΟΣ", "홍길동", "홍길순", "ＡＢＣ",  "ａｂｃ",
        "abc",     "İ",       "i",      "",       "Seoul",   "SEOUL"};
    static constexpr std::string_view kEnds[] = {"\n", "\r\n", "\r", "\n\n"};
    static constexpr std::string_view kPads[] = {"", "", "", " ", "\t"};
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        text += kPads[random() % std::size(kPads)];
        text += kWords[random() % std::size(kWords)];
        if (random() % 2 != 0) {
            text += random() % 2 != 0 ? " X" : " x";
            // The range grows with the text, so repeats and matches stay likely: 120,000 lines
            // draw from 0 to 30,000, and five lines from 0 and 1.
            text += std::to_string(random() % (lines / 4 + 1));
        }
        text += kPads[random() % std::size(kPads)];
        text += kEnds[random() % std::size(kEnds)];
    }
    return text;
}

struct SelectionOnThreads {
    LineSelection selection;
    unsigned threads;
};

std::string NameOf(const SelectionOnThreads& c) {
    const LineSelection& s = c.selection;
    return std::string(s.lines == Membership::kHeld ? "Common" : "Missing") +
           (s.once ? "Once" : "") + (s.letter_case == LetterCase::kIgnored ? "IgnoringCase" : "") +
           "On" + std::to_string(c.threads);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace;
// without it a failed test would show the parameter as raw bytes.
void PrintTo(const SelectionOnThreads& c, std::ostream* out) {
    *out << NameOf(c);
}

class SelectLinesOnThreadsTest : public ::testing::TestWithParam<SelectionOnThreads> {};

TEST_P(SelectLinesOnThreadsTest, GivesThePlainAnswer) {
    const auto [selection, threads] = GetParam();
    // A fixed seed makes a failure repeatable. Membership and letter case are not part of it, so
    // at one thread count selections that differ only there get the same texts.
    std::mt19937 random(threads * 31 + static_cast<unsigned>(selection.once));
    for (const std::size_t lines : {std::size_t{0}, std::size_t{5}, std::size_t{120'000}}) {
        const std::string left = RandomText(random, lines);
        const std::string right = RandomText(random, lines);
        const std::vector<std::string> expected = PlainAnswer(left, right, selection);
        if (lines > 1000) {
            // Guards against passing on nearly empty answers: more than 12,000 lines must be
            // picked, or 1,200 when repeats are dropped.
            EXPECT_GT(expected.size(), lines / (selection.once ? 100 : 10));
        }
        EXPECT_EQ(StringsOf(SelectLinesOfTextsOnThreads(left, right, selection, threads)), expected)
            << lines << " lines";
        EXPECT_EQ(ListAnswer(left, right, selection, threads), expected) << lines << " lines";
    }
}

// Writes the lines it is given to a file, as the command line does.
class WritingSink final : public LineSink {
  public:
    explicit WritingSink(int descriptor) : writer_(descriptor, "out", "\n") {}
    bool Take(std::span<const std::string_view> lines) override {
        count_ += lines.size();
        // Passes the writer's result back as the sink's answer on whether to go on.
        return writer_.Write(lines);
    }
    void Finish() { writer_.Finish(); }
    std::size_t count() const { return count_; }

  private:
    LineWriter writer_;
    std::size_t count_ = 0;
};

TEST_P(SelectLinesOnThreadsTest, WritesOutWhatItFinds) {
    const auto [selection, threads] = GetParam();
    std::mt19937 random(threads + 100);
    const std::string left = RandomText(random, 60'000);
    const std::string right = RandomText(random, 60'000);
    std::string expected;
    for (const std::string& line : PlainAnswer(left, right, selection)) {
        expected += line + "\n";
    }
    FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    WritingSink sink(fileno(file));
    // The temporary holding the right text's lines lives until the end of this statement, and so
    // through the whole send.
    RightTextLines(right, threads, selection).SendLinesOf(left, threads, sink);
    // Comes after the last batch and before the file is measured below.
    sink.Finish();
    // Written past the stream's buffer, read back through it.
    ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
    std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(sink.count(), PlainAnswer(left, right, selection).size());
}

std::vector<SelectionOnThreads> EverySelectionOnThreads() {
    std::vector<SelectionOnThreads> all;
    for (const LineSelection& selection :
         {kMissing, kCommon, kMissingOnce, kCommonOnce, kMissingIgnoringCase, kCommonIgnoringCase,
          kMissingOnceIgnoringCase, kCommonOnceIgnoringCase}) {
        for (const unsigned threads : {1u, 3u, UsableThreads(), 16u}) {
            all.push_back({selection, threads});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Selections, SelectLinesOnThreadsTest,
                         ::testing::ValuesIn(EverySelectionOnThreads()),
                         [](const ::testing::TestParamInfo<SelectionOnThreads>& info) {
                             // May hold only letters, digits and underscores, so the parts are
                             // joined without separators.
                             const LineSelection& s = info.param.selection;
                             return std::string(s.lines == Membership::kHeld ? "Common"
                                                                             : "Missing") +
                                    (s.once ? "Once" : "") +
                                    (s.letter_case == LetterCase::kIgnored ? "IgnoringCase" : "") +
                                    "On" + std::to_string(info.param.threads);
                         });

TEST(SelectLinesTest, CommonAndMissingShareOutTheLeftLines) {
    std::mt19937 random(5);
    const std::string left = RandomText(random, 50'000);
    const std::string right = RandomText(random, 50'000);
    for (const LetterCase letter_case : {LetterCase::kCounts, LetterCase::kIgnored}) {
        const auto common =
            SelectLinesOfTextsOnThreads(left, right, {Membership::kHeld, false, letter_case}, 4);
        const auto missing =
            SelectLinesOfTextsOnThreads(left, right, {Membership::kLacking, false, letter_case}, 4);
        // Together, each non-blank left line once, in the left text's order.
        std::vector<std::string_view> both(common.begin(), common.end());
        both.insert(both.end(), missing.begin(), missing.end());
        // The views point into the left text, so ordering them by address puts them back in text
        // order.
        std::sort(both.begin(), both.end(),
                  [](std::string_view a, std::string_view b) { return a.data() < b.data(); });
        // An empty right text holds nothing, so this reference is the non-blank left lines,
        // trimmed. A line picked by both selections or by neither would break the equality.
        EXPECT_EQ(StringsOf(both), PlainAnswer(left, "", kMissing));
        EXPECT_GT(common.size(), 1000u);
        EXPECT_GT(missing.size(), 1000u);
    }
}

TEST(FirstOfEachLineTest, KeepsEachLineAtItsFirstPlace) {
    const std::vector<std::string> lines = {"b", "a", "B", "b", "", "a", "A", ""};
    // Case counts here, so B and A stay beside b and a. A blank line is kept once like any other,
    // where the selections above leave blanks out.
    EXPECT_THAT(FirstOfEachLine(ViewsOf(lines), LetterCase::kCounts, 1),
                ElementsAreArray({"b", "a", "B", "", "A"}));
    // With case ignored, B and A fold onto b and a, which came first at places 0 and 1.
    EXPECT_THAT(FirstOfEachLine(ViewsOf(lines), LetterCase::kIgnored, 3),
                ElementsAreArray({"b", "a", ""}));
    EXPECT_THAT(FirstOfEachLine({}, LetterCase::kCounts, 4), ElementsAreArray<std::string>({}));
}

TEST(FirstOfEachLineTest, TheFirstPlaceWinsWhicheverThreadSeesItFirst) {
    // Many copies of few lines, spread over every thread's share: only the
    // very first of each may stay.
    constexpr int kCopies = 200'000;
    std::vector<std::string> lines;
    lines.reserve(kCopies);
    for (int i = 0; i < kCopies; ++i) {
        // 7919 and 5000 share no factor, so the first 5,000 lines are all different and the
        // sequence then repeats, giving 40 copies of each value. The largest product, 199,999
        // times 7,919, is about 1.58 billion and fits a 32-bit int.
        lines.push_back(std::to_string((i * 7919) % 5000));
    }
    std::vector<std::string> expected;
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        if (seen.insert(line).second) {
            expected.push_back(line);
        }
    }
    const std::vector<std::string_view> views = ViewsOf(lines);
    for (const unsigned threads : {2u, UsableThreads(), 16u}) {
        const auto kept = FirstOfEachLine(views, LetterCase::kCounts, threads);
        EXPECT_EQ(StringsOf(kept), expected) << threads << " threads";
        // The views kept are those of the first places themselves.
        EXPECT_EQ(kept[1].data(), views[1].data());
    }
}

}  // namespace
}  // namespace quillfen
