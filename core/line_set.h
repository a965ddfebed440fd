#pragma once

#include <cstddef>
#include <cstdint>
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
    explicit LineSet(std::span<const std::string_view> texts,
                     std::uint64_t seed = ProcessHashSeed());

    // The texts of `texts` that the set does not hold, in order, as views of
    // `texts`' own texts.
    std::vector<std::string_view> Lacking(std::span<const std::string_view> texts) const;

    // The hash of `text` under `seed`, as the set files it.
    static std::uint64_t Hash(std::string_view text, std::uint64_t seed);

  private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t hash_bits = 0;
        std::uint32_t size = 0;
    };

    static constexpr std::size_t kBatch = 16;

    void Insert(std::string_view text, std::uint64_t hash);
    bool Find(std::string_view text, std::uint64_t hash) const;
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
    // Fetches the text of the first slot for `hash` when it may be the one.
    void PrefetchText(std::uint64_t hash) const {
        const Slot& slot = slots_[hash & mask_];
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

    std::uint64_t seed_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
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
