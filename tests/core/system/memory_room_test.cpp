#include "core/system/memory_room.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace quillfen {
namespace {

// The address space that this process has taken so far, in bytes: in a run
// of every test in one process, earlier tests' threads and tables leave more
// than a gigabyte of it.
rlim_t AddressSpaceTaken() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmSize:")) {
            return rlim_t{std::stoull(line.substr(7))} * 1024;
        }
    }
    ADD_FAILURE() << "no VmSize in /proc/self/status";
    return 0;
}

TEST(MemoryRoomTest, HeedsTheProcessLimit) {
    const std::optional<std::uint64_t> unlimited = AvailableMemoryBytes();
    ASSERT_GT(unlimited.value_or(0), 0U);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#endif
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    // A limit that leaves 2 GiB beyond what the process has taken: well
    // below what the machine has.
    constexpr rlim_t kLeft = rlim_t{2} << 30;
    const rlimit lowered{AddressSpaceTaken() + kLeft, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &lowered), 0);
    const std::optional<std::uint64_t> limited = AvailableMemoryBytes();
    ::setrlimit(RLIMIT_AS, &saved);
    ASSERT_TRUE(limited.has_value());
    EXPECT_LE(*limited, kLeft);
    EXPECT_GT(*limited, kLeft / 2);
}

}  // namespace
}  // namespace quillfen
