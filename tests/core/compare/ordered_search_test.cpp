#include "core/compare/ordered_search.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "tests/support/checking_sink.h"

namespace quillfen {
namespace {

using testing::CheckingSink;

// Lines "0" to "N-1"; every `every`-th of them is found.
std::string Numbers(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += std::to_string(i) + (i % 3 ? "\n" : "\r\n");
    }
    return text;
}

auto EveryNth(std::size_t every) {
    return [every](std::string_view run, auto&& emit) {
        ForEachLine(run, [&](std::string_view line) {
            if (std::stoul(std::string(line)) % every == 0) {
                emit(line);
            }
        });
    };
}

std::vector<std::string> Expected(std::string_view text, std::size_t every) {
    std::vector<std::string> lines;
    EveryNth(every)(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// Threads, and how often a line is found: every 1000th line leaves most runs
// a few lines that wait for their turn; every line makes each run hand its
// lines on as it finds them.
class SendFoundInOrderTest : public ::testing::TestWithParam<std::tuple<unsigned, std::size_t>> {};

TEST_P(SendFoundInOrderTest, HandsOnWhatIsFoundInTheTextsOrder) {
    const auto [threads, every] = GetParam();
    // Runs of 64 bytes: about 9,000 of them, more than may wait at once, so
    // that the places they wait in are used again and again.
    const std::string text = Numbers(100'000);
    CheckingSink sink;
    SendFoundInOrder(text, threads, EveryNth(every), sink, 64);
    EXPECT_EQ(sink.lines(), Expected(text, every));
}

TEST_P(SendFoundInOrderTest, ASinkThatSaysStopIsGivenNoMore) {
    const auto [threads, every] = GetParam();
    const std::string text = Numbers(100'000);
    CheckingSink sink(3);
    SendFoundInOrder(text, threads, EveryNth(every), sink, 64);
    EXPECT_EQ(sink.batches(), 3u);
    const std::vector<std::string> all = Expected(text, every);
    ASSERT_LT(sink.lines().size(), all.size());
    EXPECT_TRUE(std::equal(sink.lines().begin(), sink.lines().end(), all.begin()));
}

TEST_P(SendFoundInOrderTest, AThrowingSinkStopsTheSearchAndIsThrown) {
    const auto [threads, every] = GetParam();
    const std::string text = Numbers(100'000);
    CheckingSink sink(3, true);
    EXPECT_THROW(SendFoundInOrder(text, threads, EveryNth(every), sink, 64), std::runtime_error);
    EXPECT_EQ(sink.batches(), 3u);
}

TEST_P(SendFoundInOrderTest, AThrowingSearchIsThrownOnceAllAreDone) {
    // Named apart: clang 14 takes no structured binding into a lambda.
    const unsigned threads = std::get<0>(GetParam());
    const std::size_t every = std::get<1>(GetParam());
    const std::string text = Numbers(100'000);
    CheckingSink sink;
    const auto failing = [&](std::string_view run, auto&& emit) {
        if (run.data() - text.data() > static_cast<std::ptrdiff_t>(text.size() / 2)) {
            throw std::runtime_error("search failed");
        }
        EveryNth(every)(run, emit);
    };
    EXPECT_THROW(SendFoundInOrder(text, threads, failing, sink, 64), std::runtime_error);
    const std::vector<std::string> all = Expected(text, every);
    ASSERT_LT(sink.lines().size(), all.size());
    EXPECT_TRUE(std::equal(sink.lines().begin(), sink.lines().end(), all.begin()));
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndDensity, SendFoundInOrderTest,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, UsableThreads(), 16u),
                                            ::testing::Values(std::size_t{1}, std::size_t{1000})));

TEST(SendFoundInOrderTest, ARunThatFindsMoreThanABatchHandsItOnInItsTurn) {
    // Runs of lines of at most 8 bytes, each run twice as long as a batch of
    // them, every line found.
    const std::string text = Numbers(600'000);
    for (const unsigned threads : {2u, UsableThreads()}) {
        CheckingSink sink;
        SendFoundInOrder(text, threads, EveryNth(1), sink, 16 * ordered_search::kBatch);
        EXPECT_EQ(sink.lines(), Expected(text, 1)) << threads << " threads";
    }
}

TEST(SendFoundInOrderTest, NothingFoundIsNothingSent) {
    CheckingSink sink;
    const auto find_nothing = [](std::string_view, auto&&) {};
    SendFoundInOrder(Numbers(1000), 4, find_nothing, sink, 64);
    SendFoundInOrder("", 4, EveryNth(1), sink);
    EXPECT_EQ(sink.batches(), 0u);
}

}  // namespace
}  // namespace quillfen
