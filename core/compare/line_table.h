#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "core/system/zeroed_pages.h"

namespace quillfen {

// Which lines of a list a lookup picks: those that a table lacks, or those
// it holds.
enum class Membership { kLacking, kHeld };

// A set of lines for membership tests: every question of the program of the
// form "does this list hold this line?" is answered by one of these. A slot
// is eight bytes: 32 bits of the line's hash and a 32-bit reference by which
// `Keys` finds the line itself, which the table never copies. Built by
// several threads at once, each claiming slots with compare-and-swap:
// MakeRoomFor once, then PrepareShare from each of the threads that will fill
// it, then Insert or InsertOrFind from any threads, then the lookups from any
// threads.
//
// Lines are hashed and looked up a block at a time, and what a line's lookup
// will read is fetched from memory several lines ahead of it, so that the
// cache misses of a block overlap instead of following one another.
//
// `Keys` knows the lines by their references, and what makes lines equal:
//   std::uint64_t Hash(std::string_view line, std::uint64_t seed) const;
//     the line's hash, the same for every line it counts as equal;
//   bool Is(std::uint32_t ref, std::string_view line) const;
//     whether the line known as `ref` is (equal to) `line`;
//   void Prefetch(std::uint32_t ref) const;
//     fetches what Is reads first;
//   void PrefetchText(std::uint32_t ref) const;
//     for keys that read a view first (kIndirect), fetches the text it views.
template <typename Keys>
class LineTable {
  public:
    // The largest reference a slot can hold.
    static constexpr std::uint32_t kLargestRef = 0xFFFFFFFE;

    LineTable(Keys keys, std::uint64_t seed) : keys_(std::move(keys)), seed_(seed) {}

    const Keys& keys() const { return keys_; }

    // Makes the table large enough for `lines` lines.
    void MakeRoomFor(std::size_t lines);
    // Has the memory of share `index` of `count` made ready, by a thread of
    // `count` threads that will fill the table (see ZeroedPages).
    void PrepareShare(unsigned index, unsigned count) const { memory_.HandOutShare(index, count); }
    // The same by pieces, which threads can claim in turn, so that a thread
    // the machine holds up holds up none of the memory: how many there are,
    // and piece `piece` made ready. Threads may add lines meanwhile.
    std::size_t PiecesToPrepare() const {
        return (slot_count_ * sizeof(std::uint64_t) + kPreparedPiece - 1) / kPreparedPiece;
    }
    void PreparePiece(std::size_t piece) const;

    // Adds the lines that `lines(emit)` gives, each as emit(line, ref).
    // Threads may add lines at the same time.
    template <typename Lines>
    void Insert(Lines&& lines);

    // The same, but a line given several times with different references is
    // held, once all are in, by the least of them, whichever thread gave it.
    template <typename Lines>
    void InsertKeepingLeast(Lines&& lines);

    // Calls `picked(line)` for each line that `lines(emit)` gives (each as
    // emit(line, ref), the ref unused) that the table lacks or holds, as
    // `wanted` says, in order.
    template <typename Lines, typename Picked>
    void ForEachPicked(Lines&& lines, Membership wanted, Picked&& picked) const;

    // The references of the lines held equal to `lines`, each or kNotHeld,
    // into `refs` (as many), the lines looked up together.
    static constexpr std::uint32_t kNotHeld = 0xFFFFFFFF;
    void FindAll(std::span<const std::string_view> lines, std::span<std::uint32_t> refs) const;

    // One line at a time, for work that makes its lines one by one: the
    // reference of the line held equal to `line`, after putting `line` in
    // as `ref` when there was none.
    std::uint32_t InsertOrFind(std::string_view line, std::uint64_t hash, std::uint32_t ref) {
        return Put<false>(line, hash, ref);
    }
    // The reference of the line held equal to `line`, if there is one.
    std::optional<std::uint32_t> Find(std::string_view line, std::uint64_t hash) const;

  private:
    struct PendingLine {
        const char* data;
        std::size_t size;
        std::uint64_t hash;
        std::uint32_t ref;
        std::string_view line() const { return {data, size}; }
    };

    static constexpr std::size_t kBlock = 512;
    // The pieces of PreparePiece: a huge page, of pages of 4 KiB.
    static constexpr std::size_t kPreparedPiece = std::size_t{2} << 20;
    static constexpr std::size_t kPage = 4096;
    // How many lines ahead of the one looked up its slot is fetched, then
    // what its keys read, then (for keys that view) the text viewed.
    static constexpr std::size_t kSlotAhead = 24;
    static constexpr std::size_t kKeyAhead = 12;
    static constexpr std::size_t kTextAhead = 6;
    // How many slots from a line's first one are searched for the key to fetch.
    static constexpr std::size_t kSlotsPrefetchedForKey = 4;

    static constexpr std::uint64_t Tag(std::uint64_t hash) { return hash >> 32; }
    // One past the reference, so that no used slot is 0.
    static constexpr std::uint64_t SlotValue(std::uint64_t hash, std::uint32_t ref) {
        return Tag(hash) << 32 | (std::uint64_t{ref} + 1);
    }
    static constexpr std::uint32_t RefOf(std::uint64_t slot) {
        return static_cast<std::uint32_t>((slot & 0xFFFFFFFFu) - 1);
    }

    std::size_t FirstSlot(std::uint64_t hash) const {
        return static_cast<std::size_t>(((hash & 0xFFFFFFFFu) * slot_count_) >> 32);
    }
    std::size_t NextSlot(std::size_t slot) const { return slot + 1 == slot_count_ ? 0 : slot + 1; }

    // InsertOrFind; with kKeepLeast, a held line's reference is lowered to
    // `ref` when that is less.
    template <bool kKeepLeast>
    std::uint32_t Put(std::string_view line, std::uint64_t hash, std::uint32_t ref);
    template <bool kKeepLeast, typename Lines>
    void PutAll(Lines&& lines);
    template <typename Visit>
    void ForEachBlock(auto&& lines, Visit&& visit) const;
    // Calls `visit(index, ref)` for each line of `block` in order, with the
    // reference of the line held equal to it or nothing, fetching ahead.
    template <typename Visit>
    void LookUp(std::span<const PendingLine> block, Visit&& visit) const;
    // Calls `fetch(ref)` for the first slot from `hash`'s first one whose
    // tag is the hash's: most often the line's own.
    template <typename Fetch>
    void PrefetchKeyFor(std::uint64_t hash, Fetch&& fetch) const;

    Keys keys_;
    std::uint64_t seed_;
    std::size_t slot_count_ = 0;
    ZeroedPages memory_{0};
    std::uint64_t* slots_ = nullptr;
};

template <typename Keys>
void LineTable<Keys>::MakeRoomFor(std::size_t lines) {
    // At most five slots in eight used: a line that is not held is told so
    // after a few slots, and eight slots share a cache line. Half full was no
    // faster at 10M lines on the bench, and cost 1.35 times the two files
    // instead of 1.29 for `quillfen --missing`; four in five took 15% longer.
    slot_count_ = std::max<std::size_t>(lines * 8 / 5, 16);
    memory_ = ZeroedPages(slot_count_ * sizeof(std::uint64_t));
    slots_ = static_cast<std::uint64_t*>(memory_.data());
}

template <typename Keys>
void LineTable<Keys>::PreparePiece(std::size_t piece) const {
    const std::size_t end =
        std::min(slot_count_ * sizeof(std::uint64_t), (piece + 1) * kPreparedPiece);
    // A write to the first slot of each page that changes nothing and
    // cannot undo another thread's: an exchange of zero for zero.
    for (std::size_t at = piece * kPreparedPiece; at < end; at += kPage) {
        std::uint64_t zero = 0;
        std::atomic_ref<std::uint64_t>(slots_[at / sizeof(std::uint64_t)])
            .compare_exchange_strong(zero, 0, std::memory_order_relaxed);
    }
}

template <typename Keys>
template <typename Visit>
void LineTable<Keys>::ForEachBlock(auto&& lines, Visit&& visit) const {
    PendingLine block[kBlock];
    std::size_t count = 0;
    lines([&](std::string_view line, std::uint32_t ref) {
        block[count++] = {line.data(), line.size(), keys_.Hash(line, seed_), ref};
        if (count == kBlock) {
            visit(std::span<const PendingLine>(block, count));
            count = 0;
        }
    });
    if (count > 0) {
        visit(std::span<const PendingLine>(block, count));
    }
}

template <typename Keys>
template <bool kKeepLeast>
std::uint32_t LineTable<Keys>::Put(std::string_view line, std::uint64_t hash, std::uint32_t ref) {
    const std::uint64_t value = SlotValue(hash, ref);
    for (std::size_t index = FirstSlot(hash);; index = NextSlot(index)) {
        std::atomic_ref<std::uint64_t> slot(slots_[index]);
        std::uint64_t seen = slot.load(std::memory_order_relaxed);
        if (seen == 0 && slot.compare_exchange_strong(seen, value, std::memory_order_relaxed)) {
            return ref;
        }
        // Taken, before or just now by another thread: by the same line?
        if (Tag(seen) == Tag(hash) && keys_.Is(RefOf(seen), line)) {
            if constexpr (kKeepLeast) {
                // A slot, once taken, only ever holds the same line: a failed
                // exchange has seen a lesser reference of it, or another
                // thread's greater one.
                while (ref < RefOf(seen) &&
                       !slot.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
                }
                return std::min(ref, RefOf(seen));
            }
            return RefOf(seen);
        }
    }
}

template <typename Keys>
std::optional<std::uint32_t> LineTable<Keys>::Find(std::string_view line,
                                                   std::uint64_t hash) const {
    for (std::size_t index = FirstSlot(hash);; index = NextSlot(index)) {
        const std::uint64_t seen = slots_[index];
        if (seen == 0) {
            return std::nullopt;
        }
        if (Tag(seen) == Tag(hash) && keys_.Is(RefOf(seen), line)) {
            return RefOf(seen);
        }
    }
}

template <typename Keys>
template <typename Fetch>
void LineTable<Keys>::PrefetchKeyFor(std::uint64_t hash, Fetch&& fetch) const {
    std::size_t index = FirstSlot(hash);
    for (std::size_t probe = 0; probe < kSlotsPrefetchedForKey; ++probe) {
        const std::uint64_t seen = slots_[index];
        if (seen == 0) {
            return;
        }
        if (Tag(seen) == Tag(hash)) {
            fetch(RefOf(seen));
            return;
        }
        index = NextSlot(index);
    }
}

template <typename Keys>
template <bool kKeepLeast, typename Lines>
void LineTable<Keys>::PutAll(Lines&& lines) {
    ForEachBlock(lines, [&](std::span<const PendingLine> block) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (i + kSlotAhead < block.size()) {
                __builtin_prefetch(&slots_[FirstSlot(block[i + kSlotAhead].hash)], 1);
            }
            Put<kKeepLeast>(block[i].line(), block[i].hash, block[i].ref);
        }
    });
}

template <typename Keys>
template <typename Lines>
void LineTable<Keys>::Insert(Lines&& lines) {
    PutAll<false>(lines);
}

template <typename Keys>
template <typename Lines>
void LineTable<Keys>::InsertKeepingLeast(Lines&& lines) {
    PutAll<true>(lines);
}

template <typename Keys>
template <typename Visit>
void LineTable<Keys>::LookUp(std::span<const PendingLine> block, Visit&& visit) const {
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i + kSlotAhead < block.size()) {
            __builtin_prefetch(&slots_[FirstSlot(block[i + kSlotAhead].hash)]);
        }
        if (i + kKeyAhead < block.size()) {
            PrefetchKeyFor(block[i + kKeyAhead].hash,
                           [&](std::uint32_t ref) { keys_.Prefetch(ref); });
        }
        if constexpr (Keys::kIndirect) {
            if (i + kTextAhead < block.size()) {
                PrefetchKeyFor(block[i + kTextAhead].hash,
                               [&](std::uint32_t ref) { keys_.PrefetchText(ref); });
            }
        }
        visit(i, Find(block[i].line(), block[i].hash));
    }
}

template <typename Keys>
template <typename Lines, typename Picked>
void LineTable<Keys>::ForEachPicked(Lines&& lines, Membership wanted, Picked&& picked) const {
    const bool held_wanted = wanted == Membership::kHeld;
    ForEachBlock(lines, [&](std::span<const PendingLine> block) {
        LookUp(block, [&](std::size_t i, std::optional<std::uint32_t> held) {
            if (held.has_value() == held_wanted) {
                picked(block[i].line());
            }
        });
    });
}

template <typename Keys>
void LineTable<Keys>::FindAll(std::span<const std::string_view> lines,
                              std::span<std::uint32_t> refs) const {
    std::size_t done = 0;
    ForEachBlock(
        [&](auto&& emit) {
            for (const std::string_view line : lines) {
                emit(line, 0);
            }
        },
        [&](std::span<const PendingLine> block) {
            LookUp(block, [&](std::size_t i, std::optional<std::uint32_t> held) {
                refs[done + i] = held ? *held : kNotHeld;
            });
            done += block.size();
        });
}

}  // namespace quillfen
