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

    // Calls `visit(index, hash)` for each of `texts`, in order, a batch at a
    // time: the batch's slots are fetched from memory before the first visit.
    template <typename Visit>
    void ForEachHashed(std::span<const std::string_view> texts, Visit&& visit) const;

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    // Texts too long for a slot's size field go here and are searched one by one.
    std::vector<std::string_view> oversized_;
};

template <typename Visit>
void LineSet::ForEachHashed(std::span<const std::string_view> texts, Visit&& visit) const {
    std::uint64_t hashes[kBatch];
    for (std::size_t start = 0; start < texts.size(); start += kBatch) {
        const std::size_t count = std::min(kBatch, texts.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            hashes[i] = Hash(texts[start + i]);
            Prefetch(hashes[i]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            visit(start + i, hashes[i]);
        }
    }
}

template <typename OnResult>
void LineSet::ForEachContains(std::span<const std::string_view> texts, OnResult&& on_result) const {
    ForEachHashed(texts, [&](std::size_t index, std::uint64_t hash) {
        on_result(index, Find(texts[index], hash));
    });
}

}  // namespace quillfen
