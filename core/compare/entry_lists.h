#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "core/pane/pane_snapshot.h"
#include "core/system/work_control.h"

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

// About how many entries a thread walks between two looks whether its work is
// to stop: a look costs nothing beside them.
inline constexpr std::size_t kEntriesBetweenStopLooks = std::size_t{1} << 14;

// Walks share `share` of `count` of `entries` as their ForEachOfShare does,
// in runs of about kEntriesBetweenStopLooks, and throws WorkStopped before a
// run once `control` is to stop. A run is a share of a finer count, and the
// runs of a share are its entries in order, since the shares are cut at
// size × share / count.
template <typename Entries, typename Visit>
void ForEachOfShareInRuns(const Entries& entries, unsigned share, unsigned count,
                          const WorkControl& control, Visit&& visit) {
    const auto runs = static_cast<unsigned>(
        std::max<std::size_t>(1, entries.size() / count / kEntriesBetweenStopLooks));
    for (unsigned run = 0; run < runs; ++run) {
        control.ThrowIfStopped();
        entries.ForEachOfShare(share * runs + run, count * runs, visit);
    }
}

}  // namespace quillfen
