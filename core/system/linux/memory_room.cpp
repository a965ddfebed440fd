#include "core/system/memory_room.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace quillfen {
namespace {

// The figure of the field `name` ("MemAvailable:") of a /proc file that
// gives sizes in kilobytes, in bytes.
std::optional<std::uint64_t> ProcSizeField(const char* path, std::string_view name) {
    // Files in /proc have no size: read line by line until the end.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(name)) {
            std::istringstream figure(line.substr(name.size()));
            std::uint64_t kilobytes = 0;
            if (figure >> kilobytes) {
                return kilobytes * 1024;
            }
        }
    }
    return std::nullopt;
}

// What is left under the process's limit `resource` when `used` of it is taken.
std::optional<std::uint64_t> LeftUnderLimit(int resource, std::optional<std::uint64_t> used) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || !used) {
        return std::nullopt;
    }
    return limit.rlim_cur > *used ? limit.rlim_cur - *used : 0;
}

std::optional<std::uint64_t> Smallest(std::optional<std::uint64_t> a,
                                      std::optional<std::uint64_t> b) {
    if (a && b) {
        return std::min(*a, *b);
    }
    return a ? a : b;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemoryBytes() {
    const char* const status = "/proc/self/status";
    std::optional<std::uint64_t> available = ProcSizeField("/proc/meminfo", "MemAvailable:");
    // A process may be given less than the system has (ulimit -v, -d): past
    // its limit an allocation fails however much memory is free.
    available = Smallest(available, LeftUnderLimit(RLIMIT_AS, ProcSizeField(status, "VmSize:")));
    available = Smallest(available, LeftUnderLimit(RLIMIT_DATA, ProcSizeField(status, "VmData:")));
    return available;
}

}  // namespace quillfen
