/*
 * Runs RunAsTeam with several team sizes and checks what WaitForTheOthers promises: work done
 * before it is visible to the whole team after it, and a member's exception keeps the others from
 * going on and reaches the caller.
 */
#include "core/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace quillfen {
namespace {

class RunAsTeamTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(RunAsTeamTest, EachStepSeesWhatTheWholeTeamDidBefore) {
    const unsigned threads = GetParam();
    std::vector<int> first(threads, 0);
    std::vector<int> second(threads, 0);
    RunAsTeam(threads, [&](TeamThread& me) {
        // Stepping by the team's size gives each share to one member, so the plain ints need no
        // lock: in a team of three, member 1 would take shares 1, 4, 7.
        for (unsigned share = me.index(); share < threads; share += me.count()) {
            first[share] = static_cast<int>(share) + 1;
        }
        if (!me.WaitForTheOthers()) {
            return;
        }
        // Each sum reads the whole of first, so it is right only if all members' writes came
        // before the wait ended.
        for (unsigned share = me.index(); share < threads; share += me.count()) {
            int sum = 0;
            for (const int value : first) {
                sum += value;
            }
            second[share] = sum;
        }
    });
    // With 7 threads each sum is 1 + 2 + ... + 7 = 28.
    const int expected = static_cast<int>(threads * (threads + 1) / 2);
    EXPECT_EQ(second, std::vector<int>(threads, expected));
}

TEST_P(RunAsTeamTest, AFailureStopsTheOthersAtTheirNextWaitAndIsRethrown) {
    std::atomic<int> went_on = 0;
    EXPECT_THROW(RunAsTeam(GetParam(),
                           [&](TeamThread& me) {
                               // Member 0 exists in a team of any size, and it throws before
                               // waiting.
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

INSTANTIATE_TEST_SUITE_P(Threads, RunAsTeamTest, ::testing::Values(1u, 2u, 7u, UsableThreads()));

}  // namespace
}  // namespace quillfen
