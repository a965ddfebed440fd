#include "core/system/coarse_clock.h"

#include <gtest/gtest.h>

namespace quillfen {
namespace {

// The daily log's file is named by this clock's date: it must tell the same
// time as the precise one, to within its few milliseconds.
TEST(CoarseClockTest, TellsTheTimeOfThePreciseClock) {
    const auto before = std::chrono::system_clock::now();
    const auto coarse = CoarseNow();
    const auto after = std::chrono::system_clock::now();
    EXPECT_GT(coarse, before - std::chrono::milliseconds(50));
    EXPECT_LT(coarse, after + std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace quillfen
