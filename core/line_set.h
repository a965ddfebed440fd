#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

// A set of texts for membership tests, built once from texts that outlive it.
// One flat table with linear probing; texts are hashed and their slots fetched
// from memory in batches, so that the cache misses of a batch overlap instead
// of following one another.
class LineSet {
  public:
    explicit LineSet(std::span<const std::string_view> texts);

    // Calls `on_result(index, contained)` for each of `texts`, in order.
    template <typename OnResult>
    void ForEachContains(std::span<const std::string_view> texts, OnResult&& on_result) const;

    static constexpr std::size_t kBatch = 16;

  private:
    struct Slot {
        const char* data = nullptr;
        std::uint32_t hash_bits = 0;
        std::uint32_t size = 0;
    };

    static std::uint64_t Hash(std::string_view text);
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

    // Calls `visit(index, hash)` for each of `texts`, in order, a batch at a
    // time: the batch's slots are on their way from memory before its first
    // visit.
    template <typename Visit>
    void ForEachHashed(std::span<const std::string_view> texts, Visit&& visit) const;

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    // Texts too long for a slot's size field go here and are searched one by one.
    std::vector<std::string_view> oversized_;
};

template <typename Visit>
void LineSet::ForEachHashed(std::span<const std::string_view> texts, Visit&& visit) const {
    // Two batches in flight: the newer is hashed and its slots fetched while
    // the older, whose slots have arrived by then, is visited.
    std::uint64_t hashes[2][kBatch];
    const std::size_t batches = (texts.size() + kBatch - 1) / kBatch;
    const auto batch_size = [&](std::size_t batch) {
        return std::min(kBatch, texts.size() - batch * kBatch);
    };
    for (std::size_t batch = 0; batch < batches + 1; ++batch) {
        if (batch < batches) {
            std::uint64_t* const batch_hashes = hashes[batch % 2];
            for (std::size_t i = 0; i < batch_size(batch); ++i) {
                batch_hashes[i] = Hash(texts[batch * kBatch + i]);
                Prefetch(batch_hashes[i]);
            }
        }
        if (batch >= 1) {
            const std::size_t older = batch - 1;
            const std::uint64_t* const batch_hashes = hashes[older % 2];
            for (std::size_t i = 0; i < batch_size(older); ++i) {
                visit(older * kBatch + i, batch_hashes[i]);
            }
        }
    }
}

template <typename OnResult>
void LineSet::ForEachContains(std::span<const std::string_view> texts, OnResult&& on_result) const {
    // Three batches in flight: the newest is hashed and its slots fetched;
    // for the one before, the text that a matching slot points to is fetched;
    // the oldest is compared, by then without waiting for memory.
    std::uint64_t hashes[3][kBatch];
    const std::size_t batches = (texts.size() + kBatch - 1) / kBatch;
    const auto batch_size = [&](std::size_t batch) {
        return std::min(kBatch, texts.size() - batch * kBatch);
    };
    for (std::size_t batch = 0; batch < batches + 2; ++batch) {
        if (batch < batches) {
            std::uint64_t* const batch_hashes = hashes[batch % 3];
            for (std::size_t i = 0; i < batch_size(batch); ++i) {
                batch_hashes[i] = Hash(texts[batch * kBatch + i]);
                Prefetch(batch_hashes[i]);
            }
        }
        if (batch >= 1 && batch - 1 < batches) {
            const std::uint64_t* const batch_hashes = hashes[(batch - 1) % 3];
            for (std::size_t i = 0; i < batch_size(batch - 1); ++i) {
                PrefetchText(batch_hashes[i]);
            }
        }
        if (batch >= 2) {
            const std::size_t oldest = batch - 2;
            const std::uint64_t* const batch_hashes = hashes[oldest % 3];
            for (std::size_t i = 0; i < batch_size(oldest); ++i) {
                const std::size_t index = oldest * kBatch + i;
                on_result(index, Find(texts[index], batch_hashes[i]));
            }
        }
    }
}

}  // namespace quillfen
