#include "core/system/memory_room.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace quillfen {
namespace {

TEST(MemoryRoomTest, HeedsTheProcessLimit) {
    const std::optional<std::uint64_t> unlimited = AvailableMemoryBytes();
    ASSERT_GT(unlimited.value_or(0), 0U);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    // Well above what the process uses, well below what the machine has.
    constexpr rlim_t kLimit = rlim_t{2} << 30;
    const rlimit lowered{kLimit, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
    const std::optional<std::uint64_t> limited = AvailableMemoryBytes();
    ::setrlimit(RLIMIT_AS, &saved);
    ASSERT_TRUE(limited.has_value());
    EXPECT_LT(*limited, kLimit);
    EXPECT_GT(*limited, kLimit / 2);
}

}  // namespace
}  // namespace quillfen
