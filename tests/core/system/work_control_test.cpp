/*
 * Checks how progress and stop requests pass between a piece of work and whoever watches it. A
 * WorkControl takes a stop token and a callback; Report hands on a fraction, or throws WorkStopped
 * once a stop is requested. Part yields a control whose 0 to 1 covers a stretch of the whole, so
 * parts and whole share one callback, one last fraction heard and one stop. RunOnThreads brings in
 * threads whose reports go unheard but which must stop all the same.
 */
#include "core/system/work_control.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <stop_token>
#include <thread>
#include <vector>

#include "core/system/threads.h"

namespace quillfen {
namespace {

using ::testing::ElementsAre;

TEST(WorkControlTest, HearsOnlyTheThreadThatMadeIt) {
    const std::thread::id maker = std::this_thread::get_id();
    std::vector<std::thread::id> heard_from;
    // The vector has no lock: it may be filled by one thread alone, which is the very rule under
    // test.
    WorkControl control({}, [&](double) { heard_from.push_back(std::this_thread::get_id()); });
    RunOnThreads(4, [&](unsigned) {
        for (int step = 1; step <= 10; ++step) {
            control.Report(step / 10.0);
        }
    });
    // The last share runs on the caller's thread, and only its reports count.
    ASSERT_EQ(heard_from.size(), 10u);
    for (const std::thread::id& thread : heard_from) {
        EXPECT_EQ(thread, maker);
    }
}

TEST(WorkControlTest, HearsNoFractionBelowTheLastAndNoneOutsideZeroToOne) {
    std::vector<double> heard;
    WorkControl control({}, [&](double fraction) { heard.push_back(fraction); });
    // 0.1 and 0.4 lie below the last fraction heard and are dropped, the second 0.5 repeats it and
    // is told, 1.5 is told as 1.0, and 0.9 then comes too late.
    for (const double fraction : {0.2, 0.1, 0.5, 0.5, 0.4, 1.5, 0.9}) {
        control.Report(fraction);
    }
    EXPECT_THAT(heard, ElementsAre(0.2, 0.5, 0.5, 1.0));
}

TEST(WorkControlTest, APartTellsFractionsOfTheWhole) {
    std::vector<double> heard;
    WorkControl whole({}, [&](double fraction) { heard.push_back(fraction); });
    {
        // Half of the stretch from 0.0 to 0.4 is 0.2 of the whole, and its end is 0.4.
        WorkControl first = whole.Part(0.0, 0.4);
        first.Report(0.5);
        first.Report(1.0);
    }
    WorkControl second = whole.Part(0.5, 1.0);
    second.Report(0.0);
    second.Report(0.5);
    // Behind what the whole has heard: not told.
    WorkControl behind = whole.Part(0.0, 0.5);
    behind.Report(0.5);
    EXPECT_THAT(heard, ElementsAre(0.2, 0.4, 0.5, 0.75));
}

TEST(WorkControlTest, OnceStopIsRequestedEveryThreadAndEveryPartStops) {
    std::stop_source stop;
    std::vector<double> heard;
    WorkControl control(stop.get_token(), [&](double fraction) { heard.push_back(fraction); });
    WorkControl part = control.Part(0.5, 1.0);
    control.Report(0.1);
    control.ThrowIfStopped();
    EXPECT_FALSE(control.StopRequested());
    stop.request_stop();
    EXPECT_TRUE(part.StopRequested());
    EXPECT_THROW(control.Report(0.2), WorkStopped);
    EXPECT_THROW(part.Report(0.5), WorkStopped);
    EXPECT_THROW(control.ThrowIfStopped(), WorkStopped);
    // What a share throws must come out of RunOnThreads on the calling thread.
    EXPECT_THROW(RunOnThreads(3, [&](unsigned thread) { control.Report(thread / 3.0); }),
                 WorkStopped);
    EXPECT_THAT(heard, ElementsAre(0.1));
}

TEST(WorkControlTest, TheUnwatchedControlNeverStops) {
    WorkControl& unwatched = WorkControl::Unwatched();
    RunOnThreads(3, [&](unsigned thread) {
        unwatched.Report(thread / 3.0);
        unwatched.ThrowIfStopped();
    });
    EXPECT_FALSE(unwatched.StopRequested());
}

}  // namespace
}  // namespace quillfen
