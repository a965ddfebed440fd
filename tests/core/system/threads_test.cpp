#include "core/system/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quillfen {
namespace {

class RunAsTeamTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(RunAsTeamTest, EachStepSeesWhatTheWholeTeamDidBefore) {
    const unsigned threads = GetParam();
    std::vector<int> first(threads, 0);
    std::vector<int> second(threads, 0);
    RunAsTeam(threads, [&](TeamThread& me) {
        for (unsigned share = me.index(); share < threads; share += me.count()) {
            first[share] = static_cast<int>(share) + 1;
        }
        if (!me.WaitForTheOthers()) {
            return;
        }
        for (unsigned share = me.index(); share < threads; share += me.count()) {
            int sum = 0;
            for (const int value : first) {
                sum += value;
            }
            second[share] = sum;
        }
    });
    const int expected = static_cast<int>(threads * (threads + 1) / 2);
    EXPECT_EQ(second, std::vector<int>(threads, expected));
}

TEST_P(RunAsTeamTest, AFailureStopsTheOthersAtTheirNextWaitAndIsRethrown) {
    std::atomic<int> went_on = 0;
    EXPECT_THROW(RunAsTeam(GetParam(),
                           [&](TeamThread& me) {
                               if (me.index() == 0) {
                                   throw std::runtime_error("no room");
                               }
                               if (!me.WaitForTheOthers()) {
                                   return;
                               }
                               ++went_on;
                           }),
                 std::runtime_error);
    EXPECT_EQ(went_on, 0);
}

// A failure in the step after a wait, as running out of memory while making
// room does: a thread that wakes late from that wait must still meet the
// others at the next one. Many rounds, since the hang needed a late waker.
TEST_P(RunAsTeamTest, AFailureRightAfterAWaitStopsEveryThreadAtTheNextWait) {
    const unsigned threads = GetParam();
    std::atomic<int> rounds_done = 0;
    auto rounds = std::async(std::launch::async, [threads, &rounds_done] {
        for (int round = 0; round < 2000; ++round, ++rounds_done) {
            std::atomic<int> went_on = 0;
            try {
                RunAsTeam(threads, [&](TeamThread& me) {
                    if (!me.WaitForTheOthers()) {
                        return;
                    }
                    if (me.index() == 0) {
                        throw std::bad_alloc();
                    }
                    if (!me.WaitForTheOthers()) {
                        return;
                    }
                    ++went_on;
                });
                return false;
            } catch (const std::bad_alloc&) {
            }
            if (went_on != 0) {
                return false;
            }
        }
        return true;
    });
    // A hang is a round that does not end, however long all the rounds take
    // together (starting a thread costs a millisecond under Wine).
    int seen = -1;
    while (rounds.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        if (rounds_done.load() == seen) {
            ADD_FAILURE() << "the team hung at a wait after one of its threads failed";
            std::_Exit(1);
        }
        seen = rounds_done.load();
    }
    EXPECT_TRUE(rounds.get());
}

// Many threads through many waits: a barrier that loses a wake-up hangs here.
// std::barrier did, in 5 runs of 5 under Wine with the MinGW-w64 runtime.
TEST(RunAsTeam, FifteenThreadsPassTwoHundredWaitsInStep) {
    constexpr int kSteps = 200;
    std::vector<std::atomic<int>> arrivals(kSteps);
    std::atomic<bool> out_of_step = false;
    RunAsTeam(15, [&](TeamThread& me) {
        for (int step = 0; step < kSteps; ++step) {
            arrivals[static_cast<std::size_t>(step)]++;
            if (!me.WaitForTheOthers()) {
                return;
            }
            if (arrivals[static_cast<std::size_t>(step)].load() != static_cast<int>(me.count())) {
                out_of_step = true;
            }
        }
    });
    EXPECT_FALSE(out_of_step);
    EXPECT_GT(arrivals[kSteps - 1].load(), 0);
}

// The threads of one piece of work serve the next: kept and woken, not
// started again. A thread started afresh would have done none of it before.
TEST(RunOnThreads, TheNextWorkRunsOnTheThreadsKeptFromTheLast) {
    constexpr unsigned kThreads = 8;
    static thread_local int shares_done_here = 0;
    std::atomic<int> most_on_one_thread = 0;
    const std::thread::id caller = std::this_thread::get_id();
    for (int run = 0; run < 20; ++run) {
        RunOnThreads(kThreads, [&](unsigned) {
            if (std::this_thread::get_id() != caller) {
                const int done = ++shares_done_here;
                int most = most_on_one_thread.load();
                while (done > most && !most_on_one_thread.compare_exchange_weak(most, done)) {
                }
            }
        });
    }
    EXPECT_GT(most_on_one_thread.load(), 1);
}

// Two teams at once, as two files read beside each other make: each has all
// its threads at once, and neither waits for the other's.
TEST(RunAsTeam, TwoTeamsAtOnceEachHaveAllTheirThreads) {
    constexpr unsigned kThreads = 15;
    constexpr int kSteps = 50;
    const auto team = [] {
        std::atomic<unsigned> smallest_team = kThreads;
        RunAsTeam(kThreads, [&](TeamThread& me) {
            smallest_team = std::min(smallest_team.load(), me.count());
            for (int step = 0; step < kSteps; ++step) {
                if (!me.WaitForTheOthers()) {
                    return;
                }
            }
        });
        return smallest_team.load();
    };
    for (int round = 0; round < 20; ++round) {
        auto other = std::async(std::launch::async, team);
        EXPECT_EQ(team(), kThreads);
        EXPECT_EQ(other.get(), kThreads);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, RunAsTeamTest, ::testing::Values(1u, 2u, 7u, UsableThreads()));

}  // namespace
}  // namespace quillfen
