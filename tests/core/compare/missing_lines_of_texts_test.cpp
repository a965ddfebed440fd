#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "core/compare/missing_lines.h"
#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "tests/support/checking_sink.h"
#include "tests/support/line_views.h"

namespace quillfen {
namespace {

using testing::CheckingSink;

using ::testing::ElementsAreArray;

// What the window finds for the same two files: both cut into lists, the
// right one trimmed as a load trims it.
std::vector<std::string> ListAnswer(const std::string& left_text, const std::string& right_text) {
    const std::vector<std::string_view> left = LineViewsOf(left_text);
    const LineList right = SplitTrimmedLines(right_text);
    return StringsOf(FindMissingLines(left, right.lines()));
}

struct TextCase {
    const char* name;
    std::string left;
    std::string right;
    std::vector<std::string> missing;
};

class FindMissingLinesOfTextsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FindMissingLinesOfTextsTest, FindsWhatTheListsGive) {
    const TextCase& c = GetParam();
    EXPECT_THAT(StringsOf(FindMissingLinesOfTexts(c.left, c.right)), ElementsAreArray(c.missing));
    // The list search must agree with the hand-written answer too, since the random tests use it
    // as their reference.
    EXPECT_THAT(ListAnswer(c.left, c.right), ElementsAreArray(c.missing));
}

// In EveryLineEnd the left lines are a, b, c and d and the right ones d, c and b, so only a is
// missing. The literal in RightLinesAreTrimmed is split after \x01 because b is a hex digit and
// would otherwise be read as part of the escape. The cases on longer and shorter lines share
// beginnings, so a match has to check where the right line ends.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindMissingLinesOfTextsTest,
    ::testing::Values(
        TextCase{"Empty", "", "", {}}, TextCase{"EmptyRight", "a\n\nb", "", {"a", "b"}},
        TextCase{"EveryLineEnd", "a\r\nb\rc\nd", "d\rc\r\nb\n", {"a"}},
        TextCase{"RightLinesAreTrimmed",
                 "a\nb\nc\n",
                 " a \t\n\x01"
                 "b\x1F\r\nc",
                 {}},
        TextCase{"RightLineLongerThanTheLeftOne", "ab\nab\nx", "ab c\nabc\nx ", {"ab", "ab"}},
        TextCase{"RightLineShorterThanTheLeftOne", "abc\n", "ab\n", {"abc"}},
        TextCase{"InnerBlanksMatter", "a b\n", "a  b\n", {"a b"}},
        TextCase{"LastRightLineWithoutEnd", "tail\n", "head\ntail", {}},
        TextCase{"PrefixOfTheWholeRightText", "abcdef\n", "abc", {"abcdef"}},
        TextCase{"BlankLeftLinesNeverListed", " \n\t\r\n\n", "x", {}},
        TextCase{"LeftDuplicatesKeptInOrder", "b\na\nb\r\nc", "c", {"b", "a", "b"}},
        TextCase{"HangulExactly", "홍길동\n김철수 \n", "김철수\r\n", {"홍길동"}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Random texts whose lines share prefixes, with every line end, blanks and
// trimmed bytes around and inside lines.
std::string RandomText(std::mt19937& random, std::size_t lines) {
    static constexpr std::string_view kEnds[] = {"\n", "\r\n", "\r", "\n\n", " \r\n"};
    static constexpr std::string_view kPads[] = {"", "", "", " ", "\t", "\x01", "  "};
    std::string text;
    for (std::size_t i = 0; i < lines; ++i) {
        text += kPads[random() % std::size(kPads)];
        text += "line";
        text += std::to_string(random() % (lines / 2 + 1));
        // About one line in four gets a suffix, so line12, line12x and line12 x can occur in one
        // text and differ only near their ends.
        if (random() % 4 == 0) {
            text += random() % 2 ? " x" : "x";
        }
        text += kPads[random() % std::size(kPads)];
        // Only the last line may go without an end, in about half the texts.
        if (i + 1 < lines || random() % 2) {
            text += kEnds[random() % std::size(kEnds)];
        }
    }
    return text;
}

class FindMissingLinesOfTextsOnThreadsTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(FindMissingLinesOfTextsOnThreadsTest, GivesWhatTheListsGive) {
    std::mt19937 random(GetParam());
    for (const std::size_t lines : {std::size_t{0}, std::size_t{3}, std::size_t{200'000}}) {
        const std::string left = RandomText(random, lines);
        const std::string right = RandomText(random, lines);
        const std::vector<std::string> expected = ListAnswer(left, right);
        if (lines > 1000) {
            // More than 20,000 missing lines, so that the equality below is not a match of
            // near-empty lists.
            EXPECT_GT(expected.size(), lines / 10);
        }
        EXPECT_EQ(StringsOf(FindMissingLinesOfTextsOnThreads(left, right, GetParam())), expected)
            << lines << " lines";
    }
}

TEST_P(FindMissingLinesOfTextsOnThreadsTest, SendsWhatItFindsInOrderInBatches) {
    // Runs are searched on several threads at once and each hands its lines
    // on in its turn: the lines must come in order all the same.
    std::mt19937 random(GetParam() + 100);
    const std::string left = RandomText(random, 300'000);
    const std::string right = RandomText(random, 100'000);
    CheckingSink sink;
    RightTextLines(right, GetParam()).SendLinesOf(left, GetParam(), sink);
    EXPECT_EQ(sink.lines(), ListAnswer(left, right));
    EXPECT_GT(sink.batches(), 2u);
}

TEST_P(FindMissingLinesOfTextsOnThreadsTest, ASinkThatSaysStopIsGivenNoMore) {
    std::mt19937 random(GetParam());
    const std::string left = RandomText(random, 300'000);
    CheckingSink sink(2);
    // The left lines contain the word line, so x matches none of them and the whole left text is
    // there to be sent.
    RightTextLines("x\n", GetParam()).SendLinesOf(left, GetParam(), sink);
    EXPECT_EQ(sink.batches(), 2u);
    const std::vector<std::string> all = ListAnswer(left, "x\n");
    // A stop leaves a beginning of the full answer. The length is checked first because std::equal
    // reads as many elements from the second range as the first one has.
    ASSERT_LE(sink.lines().size(), all.size());
    EXPECT_TRUE(std::equal(sink.lines().begin(), sink.lines().end(), all.begin()));
}

TEST_P(FindMissingLinesOfTextsOnThreadsTest, ASinkThatThrowsStopsTheSearchAndIsThrown) {
    std::mt19937 random(GetParam());
    const std::string left = RandomText(random, 300'000);
    CheckingSink sink(3, true);
    EXPECT_THROW(RightTextLines("x\n", GetParam()).SendLinesOf(left, GetParam(), sink),
                 std::runtime_error);
    EXPECT_EQ(sink.batches(), 3u);
}

TEST(FindMissingLinesOfTextsTest, AHugeMissingLineIsSentWhereItLies) {
    const std::string left = "a\n" + std::string(std::size_t{3} << 20, 'x') + "\nb\n";
    std::vector<const char*> starts;
    class Starts final : public LineSink {
      public:
        explicit Starts(std::vector<const char*>& starts) : starts_(starts) {}
        bool Take(std::span<const std::string_view> lines) override {
            for (const std::string_view line : lines) {
                starts_.push_back(line.data());
            }
            return true;
        }

      private:
        std::vector<const char*>& starts_;
    } collect(starts);
    RightTextLines("a\nb\n", 4).SendLinesOf(left, 4, collect);
    // The first line and its end take two bytes, so the long line starts at offset 2; a and b are
    // held by the right text and do not appear.
    EXPECT_THAT(starts, ElementsAreArray({left.data() + 2}));
}

INSTANTIATE_TEST_SUITE_P(Threads, FindMissingLinesOfTextsOnThreadsTest,
                         ::testing::Values(1u, 2u, 3u, UsableThreads(), 16u));

TEST(FindMissingLinesOfTextsTest, ManyEqualRightLinesTakeOneSlot) {
    // Were every copy given a slot of its own, each would search past all the
    // earlier ones: this would take minutes.
    std::string right;
    for (int i = 0; i < 300'000; ++i) {
        right += i % 2 ? "same\n" : " same\r\n";
    }
    EXPECT_THAT(StringsOf(FindMissingLinesOfTextsOnThreads("same\nother\n", right, 4)),
                ElementsAreArray({"other"}));
}

TEST(FindMissingLinesOfTextsTest, ResultsViewIntoTheLeftText) {
    const std::string left = " a \nb\n";
    const auto missing = FindMissingLinesOfTexts(left, "b");
    ASSERT_EQ(missing.size(), 1u);
    // Offset 1 skips the leading space: trimming moves the start of the view and copies nothing.
    EXPECT_EQ(missing[0].data(), left.data() + 1);
}

// Blank lines take no slot, so they must not take room either: a right text
// of 200 million blank lines needs no table of 2 GB. Run in a child process
// under a limit on its address space, which the sanitizers' own reservations
// would exceed.
TEST(RightTextLinesTest, BlankLinesTakeNoRoomInTheTable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
    const std::string right(std::size_t{200} << 20, '\n');
    const pid_t child = ::fork();
    if (child == 0) {
        // 1 GiB beyond what the process maps already (the other tests' thread
        // stacks and arenas, when they ran in this process before): a table
        // of a slot a line would take 2.5 GiB.
        std::size_t mapped_pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%zu", &mapped_pages) != 1) {
                mapped_pages = 0;
            }
            std::fclose(statm);
        }
        const std::size_t most = mapped_pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) +
                                 (std::size_t{1} << 30);
        const rlimit limit{most, most};
        int code = 3;
        try {
            if (::setrlimit(RLIMIT_AS, &limit) == 0) {
                code = RightTextLines(right, UsableThreads()).LinesOf("a\n").size() == 1 ? 0 : 1;
            }
        } catch (...) {
            code = 2;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: out of memory, 3: no limit could be set";
#endif
}

}  // namespace
}  // namespace quillfen
