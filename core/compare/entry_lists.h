#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "core/pane/pane_snapshot.h"

namespace quillfen {

// A list of entries as the comparison and the near misses walk it: how many
// there are, one by its number, and the entries of one of `count` about
// equal shares, in order, each with its place (PaneSnapshot::Place).

// Entries that are views in one list; an entry's chunk is 0 and its line
// its number.
class ListEntries {
  public:
    explicit ListEntries(std::span<const std::string_view> lines) : lines_(lines) {}

    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view At(std::size_t index) const { return lines_[index]; }
    template <typename Visit>
    void ForEachOfShare(unsigned share, unsigned count, Visit&& visit) const {
        const std::size_t end = lines_.size() * (share + 1) / count;
        for (std::size_t index = lines_.size() * share / count; index < end; ++index) {
            visit(lines_[index], PaneSnapshot::Place{0, index, index});
        }
    }

  private:
    std::span<const std::string_view> lines_;
};

// A pane snapshot's entries, read where its chunks hold them.
class SnapshotEntries {
  public:
    explicit SnapshotEntries(const PaneSnapshot& snapshot) : snapshot_(snapshot) {}

    std::size_t size() const { return snapshot_.Count(); }
    bool empty() const { return snapshot_.Count() == 0; }
    std::string_view At(std::size_t index) const { return snapshot_.Entry(index); }
    template <typename Visit>
    void ForEachOfShare(unsigned share, unsigned count, Visit&& visit) const {
        snapshot_.ForEachEntryOfShare(share, count, visit);
    }

  private:
    const PaneSnapshot& snapshot_;
};

}  // namespace quillfen
