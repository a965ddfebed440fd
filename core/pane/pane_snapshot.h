#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/pane/pane_list.h"

namespace quillfen {

// A pane list's entries as they stood at one version, for work that runs
// while the pane goes on changing: it shares the list's chunks, which no edit
// ever changes, and keeps them alive, so that its views stay valid for as
// long as it lives. Taking one copies a pointer a chunk, not the lines.
class PaneSnapshot {
  public:
    PaneSnapshot() = default;
    explicit PaneSnapshot(const PaneList& list);

    std::size_t Count() const { return count_; }
    // The version of the list it shows (see PaneList::version).
    std::uint64_t version() const { return version_; }
    // The chunks; the entries are their lines, the first Count() of them.
    const LineChunks& chunks() const { return chunks_; }

    // All entries, in order.
    std::vector<std::string_view> Entries() const;

  private:
    LineChunks chunks_;
    std::size_t count_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace quillfen
