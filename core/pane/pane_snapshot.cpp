/*
 * Freezes a pane's entries at one version and finds or copies them out. The constructor shares the
 * list's chunks and sums their sizes into firsts_, on which both single lookups and the bulk copy
 * rely. Entries() hands runs of chunks to threads, which write into one uninitialized block.
 */
#include "core/pane/pane_snapshot.h"

#include <algorithm>
#include <memory>

#include "core/system/huge_pages.h"
#include "core/system/threads.h"

namespace quillfen {

PaneSnapshot::PaneSnapshot(const PaneList& list)
    : chunks_(list.chunks()), count_(list.Count()), version_(list.version()) {
    firsts_.reserve(chunks_.size() + 1);
    for (const auto& chunk : chunks_) {
        firsts_.push_back(firsts_.back() + chunk->lines.size());
    }
}

std::size_t PaneSnapshot::ChunkOf(std::size_t index) const {
    // The first start past `index` belongs to the next chunk, hence the minus one. With starts 0,
    // 300, 500, index 300 finds 500 at place 2 and gives chunk 1. `index` must be below Count().
    return static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), index) -
                                    firsts_.begin()) -
           1;
}

std::string_view PaneSnapshot::Entry(std::size_t index) const {
    const std::size_t chunk = ChunkOf(index);
    return chunks_[chunk]->lines[index - firsts_[chunk]];
}

EntryViews::EntryViews(std::size_t count)
    : storage_(std::make_unique_for_overwrite<std::byte[]>(std::max<std::size_t>(count, 1) *
                                                           sizeof(std::string_view))),
      count_(count) {
    AdviseHugePages(storage_.get(), count * sizeof(std::string_view));
}

EntryViews PaneSnapshot::Entries() const {
    // A million lines are copied by several threads at once, each its own
    // run of chunks.
    EntryViews entries(count_);
    const unsigned threads = ThreadsFor(count_, kThreadsFromEntries);
    // Rounded up so that no chunk is left over: 5 chunks on 4 threads give 2, 2, 1 and 0, the
    // clamps below making the last run empty.
    const std::size_t per_thread = (chunks_.size() + threads - 1) / threads;
    RunOnThreads(threads, [&](unsigned thread) {
        const std::size_t begin = std::min(chunks_.size(), thread * per_thread);
        const std::size_t end = std::min(chunks_.size(), begin + per_thread);
        for (std::size_t chunk = begin; chunk < end && firsts_[chunk] < count_; ++chunk) {
            const ChunkLines& lines = chunks_[chunk]->lines;
            // The chunks can hold one line more than count_, the empty last line, which is no
            // entry and has no slot.
            const std::size_t wanted = std::min(lines.size(), count_ - firsts_[chunk]);
            std::string_view* const slots = entries.to_fill() + firsts_[chunk];
            lines.ForEach(0, wanted, [&](std::string_view entry, std::size_t line) {
                std::construct_at(slots + line, entry);
            });
        }
    });
    return entries;
}

}  // namespace quillfen
