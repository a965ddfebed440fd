#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

// The key of this process's line hashes: drawn once from the system's random
// source, so that no file can be made in advance whose lines all fall into the
// same few slots of a set.
std::uint64_t ProcessHashSeed();

// A set of texts for membership tests, built once from texts that outlive it.
// One flat table with linear probing; texts are hashed and their slots fetched
// from memory in batches, so that the cache misses of a batch overlap instead
// of following one another.
class LineSet {
  public:
    // With `threads` above one, the table is built in regions, each by one
    // thread, without locks.
    explicit LineSet(std::span<const std::string_view> texts,
                     std::uint64_t seed = ProcessHashSeed(), unsigned threads = 1);

    // The texts of `texts` that the set does not hold, in order, as views of
    // `texts`' own texts.
    std::vector<std::string_view> Lacking(std::span<const std::string_view> texts) const;

    // The hash of `text` under `seed`, as the set files it.
    static std::uint64_t Hash(std::string_view text, std::uint64_t seed);

  private:
    // Left uninitialised when allocated: the table's pages are zeroed by
    // whichever thread fills them, not all by one.
    struct Slot {
        const char* data;
        std::uint32_t hash_bits;
        std::uint32_t size;
    };

    static constexpr std::size_t kBatch = 16;

    void Insert(std::string_view text, std::uint64_t hash);
    bool Find(std::string_view text, std::uint64_t hash) const;
    // The table is one run of regions of equal size; a text's region is
    // chosen by hash bits that neither the slot in the region nor the bits
    // kept in the slot use, and its probing stays in its region.
    std::size_t FirstSlot(std::uint64_t hash) const {
        return (((hash >> kRegionShift) & (region_count_ - 1)) << region_bits_) +
               (hash & region_mask_);
    }
    std::size_t NextSlot(std::size_t slot) const {
        return (slot & ~region_mask_) | ((slot + 1) & region_mask_);
    }
    void BuildInRegions(std::span<const std::string_view> texts, unsigned threads);
    void AllocateSlots(std::size_t count);
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[FirstSlot(hash)]); }
    // Fetches the text of the first slot for `hash` when it may be the one.
    void PrefetchText(std::uint64_t hash) const {
        const Slot& slot = slots_[FirstSlot(hash)];
        if (slot.hash_bits == static_cast<std::uint32_t>(hash >> 32)) {
            __builtin_prefetch(slot.data);
        }
    }

    // Hashes `texts` a batch at a time and fetches their first slots (stage
    // 0), then calls `stage(k, index, hash)` for each text for k = 1 up to
    // kStages - 1, k batches later: by then what the stage before fetched
    // has arrived from memory.
    template <std::size_t kStages, typename Stage>
    void ForEachInStages(std::span<const std::string_view> texts, Stage&& stage) const;

    static constexpr unsigned kRegionShift = 26;
    static constexpr std::size_t kRegions = 64;

    std::uint64_t seed_;
    std::unique_ptr<Slot[]> slots_;
    std::size_t region_count_ = 1;
    unsigned region_bits_ = 0;
    std::size_t region_mask_ = 0;
    // Texts too long for a slot's size field go here and are searched one by one.
    std::vector<std::string_view> oversized_;
};

template <std::size_t kStages, typename Stage>
void LineSet::ForEachInStages(std::span<const std::string_view> texts, Stage&& stage) const {
    std::uint64_t hashes[kStages][kBatch];
    const std::size_t batches = (texts.size() + kBatch - 1) / kBatch;
    for (std::size_t step = 0; step + 1 < batches + kStages; ++step) {
        // The newest batch first, so that its fetches start before the older
        // batches' work.
        for (std::size_t stage_index = 0; stage_index < kStages; ++stage_index) {
            if (step < stage_index || step - stage_index >= batches) {
                continue;
            }
            const std::size_t batch = step - stage_index;
            std::uint64_t* const batch_hashes = hashes[batch % kStages];
            const std::size_t first = batch * kBatch;
            const std::size_t count = std::min(kBatch, texts.size() - first);
            for (std::size_t i = 0; i < count; ++i) {
                if (stage_index == 0) {
                    batch_hashes[i] = Hash(texts[first + i], seed_);
                    Prefetch(batch_hashes[i]);
                } else {
                    stage(stage_index, first + i, batch_hashes[i]);
                }
            }
        }
    }
}

}  // namespace quillfen
