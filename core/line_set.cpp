/*
 * Builds a flat table of text views and answers whether a text is among them. The constructor
 * sizes the table and hands each hashed text to Insert; Find repeats the same probe walk. The two
 * must agree on start slot, step and comparison, or stored texts would be missed. Texts whose
 * length exceeds 32 bits go to a separate list instead.
 */
#include "core/line_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

#include "core/huge_pages.h"

namespace quillfen {
namespace {

// Views of empty texts still need a non-null marker to count as used.
constexpr char kEmptyText[] = "";

}  // namespace

LineSet::LineSet(std::span<const std::string_view> texts) {
    // At most half full, so that probe runs stay short.
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(texts.size() * 2, 16));
    // Reserving allocates without constructing slots, so the advice comes before resize first
    // writes to them.
    slots_.reserve(capacity);
    AdviseHugePages(slots_.data(), capacity * sizeof(Slot));
    slots_.resize(capacity);
    // The capacity is a power of two, so the mask wraps an index: 100 texts ask for 200 slots, get
    // 256, and the mask is 255.
    mask_ = capacity - 1;
    ForEachHashed(texts,
                  [&](std::size_t index, std::uint64_t hash) { Insert(texts[index], hash); });
}

std::uint64_t LineSet::Hash(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

void LineSet::Insert(std::string_view text, std::uint64_t hash) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        oversized_.push_back(text);
        return;
    }
    const auto hash_bits = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t index = hash & mask_;; index = (index + 1) & mask_) {
        Slot& slot = slots_[index];
        if (slot.data == nullptr) {
            slot = {text.empty() ? kEmptyText : text.data(), hash_bits,
                    static_cast<std::uint32_t>(text.size())};
            return;
        }
        if (slot.hash_bits == hash_bits && slot.size == text.size() &&
            std::memcmp(slot.data, text.data(), text.size()) == 0) {
            // A duplicate keeps the view stored first.
            return;
        }
    }
}

bool LineSet::Find(std::string_view text, std::uint64_t hash) const {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::find(oversized_.begin(), oversized_.end(), text) != oversized_.end();
    }
    const auto hash_bits = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t index = hash & mask_;; index = (index + 1) & mask_) {
        const Slot& slot = slots_[index];
        // Nothing is ever removed, so a free slot proves that Insert never carried this text
        // further along.
        if (slot.data == nullptr) {
            return false;
        }
        if (slot.hash_bits == hash_bits && slot.size == text.size() &&
            std::memcmp(slot.data, text.data(), text.size()) == 0) {
            return true;
        }
    }
}

}  // namespace quillfen
