#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "core/compare/missing_lines.h"
#include "core/system/file_error.h"
#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "tests/support/line_views.h"

namespace quillfen {
namespace {

using ::testing::ElementsAreArray;

// What the window finds for the same two files: both cut into lists, the
// right one trimmed as a load trims it.
std::vector<std::string> ListAnswer(const std::string& left_text, const std::string& right_text) {
    const LineList left = SplitLines(left_text);
    const LineList right = SplitTrimmedLines(right_text);
    return StringsOf(FindMissingLines(left.lines(), right.lines()));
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
    EXPECT_THAT(ListAnswer(c.left, c.right), ElementsAreArray(c.missing));
}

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
        if (random() % 4 == 0) {
            text += random() % 2 ? " x" : "x";
        }
        text += kPads[random() % std::size(kPads)];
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
            EXPECT_GT(expected.size(), lines / 10);
        }
        EXPECT_EQ(StringsOf(FindMissingLinesOfTextsOnThreads(left, right, GetParam())), expected)
            << lines << " lines";
    }
}

TEST_P(FindMissingLinesOfTextsOnThreadsTest, WritesOutWhatItFinds) {
    // Each thread's share goes out as soon as the ones before it have: the
    // bytes must be the lines in order all the same.
    std::mt19937 random(GetParam() + 100);
    const std::string left = RandomText(random, 100'000);
    const std::string right = RandomText(random, 100'000);
    std::string expected;
    for (const std::string& line : ListAnswer(left, right)) {
        expected += line + "\r\n";
    }
    FILE* const file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const auto written =
        RightTextLines(right, GetParam()).WriteLinesOf(left, ::fileno(file), "out", "\r\n");
    std::string bytes(static_cast<std::size_t>(::lseek(::fileno(file), 0, SEEK_END)), '\0');
    ASSERT_EQ(::pread(::fileno(file), bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
    std::fclose(file);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written.lines, ListAnswer(left, right).size());
    EXPECT_EQ(written.end, OutputEnd::Written);
}

TEST_P(FindMissingLinesOfTextsOnThreadsTest, AFailedWriteIsThrownOnceEveryShareIsDone) {
    std::mt19937 random(GetParam());
    const std::string left = RandomText(random, 50'000);
    EXPECT_THROW(RightTextLines("x\n", GetParam()).WriteLinesOf(left, -1, "out", "\n"), FileError);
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
        const rlimit limit{std::size_t{1} << 30, std::size_t{1} << 30};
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
