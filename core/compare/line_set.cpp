#include "core/compare/line_set.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "core/system/huge_pages.h"
#include "core/system/random_seed.h"
#include "core/system/threads.h"

namespace quillfen {
namespace {

// Views of empty texts still need a non-null marker to count as used.
constexpr char kEmptyText[] = "";

bool SameText(const char* data, std::uint32_t size, std::string_view text) {
    // An empty view may have no data at all, which memcmp must not be given.
    return size == text.size() && (size == 0 || std::memcmp(data, text.data(), size) == 0);
}

}  // namespace

std::uint64_t ProcessHashSeed() {
    static const std::uint64_t seed = DrawRandomSeed();
    return seed;
}

LineSet::LineSet(std::span<const std::string_view> texts, std::uint64_t seed, unsigned threads)
    : seed_(seed) {
    if (threads > 1) {
        BuildInRegions(texts, threads);
        return;
    }
    // At most half full, so that probe runs stay short.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(texts.size() * 2, 16));
    AllocateSlots(capacity);
    std::memset(slots_.get(), 0, capacity * sizeof(Slot));
    region_mask_ = capacity - 1;
    region_bits_ = static_cast<unsigned>(std::countr_zero(capacity));
    // Two batches in flight: the newer is hashed and its slots fetched while
    // the older, whose slots have arrived by then, goes in.
    ForEachInStages<2>(texts, [&](std::size_t, std::size_t index, std::uint64_t hash) {
        Insert(texts[index], hash);
    });
}

std::uint64_t LineSet::Hash(std::string_view text, std::uint64_t seed) {
    // Eight bytes at a time, each step a full 64 x 64 -> 128 bit multiply
    // folded back to 64 bits, so that every input bit reaches the slot bits
    // (the low ones) and the 32 bits kept in the slot (the high ones).
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    const auto mix = [](std::uint64_t value) {
        const auto product = static_cast<unsigned __int128>(value) * kMultiplier;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    };
    const auto load = [](const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    };
    const char* at = text.data();
    std::size_t remaining = text.size();
    std::uint64_t hash = mix((text.size() ^ 0x243F6A8885A308D3ULL) + seed);
    for (; remaining > 8; remaining -= 8, at += 8) {
        hash = mix(hash ^ load(at));
    }
    // The last one to eight bytes: the word ending at the text's end where
    // the text has that many, else two overlapping halves, else the first,
    // middle and last byte (the length, hashed first, tells the shorter
    // forms apart).
    std::uint64_t last = 0;
    if (text.size() >= 8) {
        last = load(text.data() + text.size() - 8);
    } else if (remaining >= 4) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, at, sizeof low);
        std::memcpy(&high, at + remaining - 4, sizeof high);
        last = low | std::uint64_t{high} << 32;
    } else if (remaining > 0) {
        const auto byte = [&](std::size_t index) {
            return std::uint64_t{static_cast<unsigned char>(at[index])};
        };
        last = byte(0) | byte(remaining / 2) << 8 | byte(remaining - 1) << 16;
    }
    return mix(mix(hash ^ last));
}

void LineSet::AllocateSlots(std::size_t count) {
    slots_ = std::make_unique_for_overwrite<Slot[]>(count);
    AdviseHugePages(slots_.get(), count * sizeof(Slot));
}

void LineSet::BuildInRegions(std::span<const std::string_view> texts, unsigned threads) {
    region_count_ = kRegions;
    const std::size_t count = texts.size();
    const std::size_t per_thread = (count + threads - 1) / threads;
    const auto hashes = std::make_unique_for_overwrite<std::uint64_t[]>(count);
    // How many texts of each thread's share fall into each region.
    std::vector<std::array<std::uint32_t, kRegions>> shares(threads);
    RunOnThreads(threads, [&](unsigned thread) {
        auto& share = shares[thread];
        share.fill(0);
        const std::size_t end = std::min(count, (thread + 1) * per_thread);
        for (std::size_t i = thread * per_thread; i < end; ++i) {
            hashes[i] = Hash(texts[i], seed_);
            ++share[(hashes[i] >> kRegionShift) & (kRegions - 1)];
        }
    });
    // Where each thread's texts of each region go in the texts sorted by
    // region, and how large the largest region is.
    std::vector<std::array<std::uint32_t, kRegions>> starts(threads);
    std::array<std::uint32_t, kRegions + 1> region_starts{};
    std::size_t largest = 0;
    std::uint32_t at = 0;
    for (std::size_t region = 0; region < kRegions; ++region) {
        region_starts[region] = at;
        for (unsigned thread = 0; thread < threads; ++thread) {
            starts[thread][region] = at;
            at += shares[thread][region];
        }
        largest = std::max<std::size_t>(largest, at - region_starts[region]);
    }
    region_starts[kRegions] = at;
    const auto by_region = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    RunOnThreads(threads, [&](unsigned thread) {
        auto next = starts[thread];
        const std::size_t end = std::min(count, (thread + 1) * per_thread);
        for (std::size_t i = thread * per_thread; i < end; ++i) {
            by_region[next[(hashes[i] >> kRegionShift) & (kRegions - 1)]++] =
                static_cast<std::uint32_t>(i);
        }
    });
    // Every region at most half full, however the texts fell.
    const std::size_t region_slots = std::bit_ceil(std::max<std::size_t>(largest * 2, 16));
    region_bits_ = static_cast<unsigned>(std::countr_zero(region_slots));
    region_mask_ = region_slots - 1;
    AllocateSlots(region_slots * kRegions);
    std::vector<std::vector<std::string_view>> oversized(threads);
    RunOnThreads(threads, [&](unsigned thread) {
        for (std::size_t region = thread; region < kRegions; region += threads) {
            std::memset(&slots_[region << region_bits_], 0, region_slots * sizeof(Slot));
            for (std::uint32_t k = region_starts[region]; k < region_starts[region + 1]; ++k) {
                const std::uint32_t i = by_region[k];
                if (texts[i].size() > std::numeric_limits<std::uint32_t>::max()) {
                    oversized[thread].push_back(texts[i]);
                } else {
                    Insert(texts[i], hashes[i]);
                }
            }
        }
    });
    for (const auto& part : oversized) {
        oversized_.insert(oversized_.end(), part.begin(), part.end());
    }
}

void LineSet::Insert(std::string_view text, std::uint64_t hash) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        oversized_.push_back(text);
        return;
    }
    const auto hash_bits = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t index = FirstSlot(hash);; index = NextSlot(index)) {
        Slot& slot = slots_[index];
        if (slot.data == nullptr) {
            slot = {text.empty() ? kEmptyText : text.data(), hash_bits,
                    static_cast<std::uint32_t>(text.size())};
            return;
        }
        if (slot.hash_bits == hash_bits && SameText(slot.data, slot.size, text)) {
            return;
        }
    }
}

bool LineSet::Find(std::string_view text, std::uint64_t hash) const {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::find(oversized_.begin(), oversized_.end(), text) != oversized_.end();
    }
    const auto hash_bits = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t index = FirstSlot(hash);; index = NextSlot(index)) {
        const Slot& slot = slots_[index];
        if (slot.data == nullptr) {
            return false;
        }
        if (slot.hash_bits == hash_bits && SameText(slot.data, slot.size, text)) {
            return true;
        }
    }
}

std::vector<std::string_view> LineSet::Lacking(std::span<const std::string_view> texts) const {
    std::vector<std::string_view> lacking;
    // Three stages: the newest batch is hashed and its slots fetched; for the
    // one before, the text that a matching slot points to is fetched; the
    // oldest is compared, by then without waiting for memory.
    ForEachInStages<3>(texts, [&](std::size_t stage, std::size_t index, std::uint64_t hash) {
        if (stage == 1) {
            PrefetchText(hash);
        } else if (!Find(texts[index], hash)) {
            lacking.push_back(texts[index]);
        }
    });
    return lacking;
}

}  // namespace quillfen
