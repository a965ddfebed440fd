#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/pane/pane_list.h"

namespace quillfen {

// Views of a snapshot's entries, in one block made for them: its pages are
// first touched by the threads that fill them, not zeroed by one beforehand.
class EntryViews {
  public:
    explicit EntryViews(std::size_t count);

    std::size_t size() const { return count_; }
    const std::string_view* begin() const { return views(); }
    const std::string_view* end() const { return views() + count_; }
    std::string_view operator[](std::size_t index) const { return views()[index]; }
    operator std::span<const std::string_view>() const { return {views(), count_}; }
    // For whoever fills them: each slot is to be made once, with
    // std::construct_at or an uninitialized copy.
    std::string_view* to_fill() { return reinterpret_cast<std::string_view*>(storage_.get()); }

  private:
    const std::string_view* views() const {
        return reinterpret_cast<const std::string_view*>(storage_.get());
    }

    std::unique_ptr<std::byte[]> storage_;
    std::size_t count_;
};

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
    EntryViews Entries() const;
    // Entry `index`, found among the chunks.
    std::string_view Entry(std::size_t index) const;

    // Where an entry is: its chunk, its place in the chunk, and its number.
    struct Place {
        std::size_t chunk;
        std::size_t line;
        std::size_t index;
    };
    // Calls `visit(entry, place)` for the entries of share `share` of `count`
    // about equal shares, in order, where the chunks hold them.
    template <typename Visit>
    void ForEachEntryOfShare(unsigned share, unsigned count, Visit&& visit) const;

  private:
    // The chunk that holds entry `index`.
    std::size_t ChunkOf(std::size_t index) const;

    LineChunks chunks_;
    // Where each chunk's lines begin among the entries, and the end.
    std::vector<std::size_t> firsts_{0};
    std::size_t count_ = 0;
    std::uint64_t version_ = 0;
};

template <typename Visit>
void PaneSnapshot::ForEachEntryOfShare(unsigned share, unsigned count, Visit&& visit) const {
    const std::size_t begin = count_ * share / count;
    const std::size_t end = count_ * (share + 1) / count;
    if (begin == end) {
        return;
    }
    for (std::size_t chunk = ChunkOf(begin), at = begin; at < end; ++chunk) {
        const ChunkLines& lines = chunks_[chunk]->lines;
        const std::size_t first = firsts_[chunk];
        const std::size_t last = std::min(end - first, lines.size());
        lines.ForEach(at - first, last, [&](std::string_view entry, std::size_t line) {
            visit(entry, Place{chunk, line, first + line});
        });
        at = first + last;
    }
}

}  // namespace quillfen
