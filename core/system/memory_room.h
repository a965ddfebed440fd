#pragma once

#include <cstdint>
#include <optional>

namespace quillfen {

// The memory this process can still be given, in bytes: what the system has
// available, less where the process's own limits are nearer. Nothing when
// the system does not say.
std::optional<std::uint64_t> AvailableMemoryBytes();

}  // namespace quillfen
