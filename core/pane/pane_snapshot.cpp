#include "core/pane/pane_snapshot.h"

namespace quillfen {

PaneSnapshot::PaneSnapshot(const PaneList& list)
    : chunks_(list.chunks()), count_(list.Count()), version_(list.version()) {}

std::vector<std::string_view> PaneSnapshot::Entries() const {
    std::vector<std::string_view> entries;
    entries.reserve(count_);
    for (const auto& chunk : chunks_) {
        const std::size_t wanted = std::min(chunk->lines.size(), count_ - entries.size());
        entries.insert(entries.end(), chunk->lines.begin(),
                       chunk->lines.begin() + static_cast<std::ptrdiff_t>(wanted));
    }
    return entries;
}

}  // namespace quillfen
