#include "core/compare/text_line_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/compare/line_set.h"
#include "core/log/line_pieces.h"
#include "core/text/line_splitting.h"
#include "core/text/trim.h"

namespace quillfen {
namespace {

// How many lines ahead of the one compared its slot is fetched, and half as
// many ahead, the text that slot points to.
constexpr std::size_t kSlotAhead = 24;
constexpr std::size_t kTextAhead = 8;
// How many slots from a line's first one are searched for the text to fetch.
constexpr std::size_t kSlotsPrefetchedForText = 4;

constexpr std::uint64_t Tag(std::uint64_t hash) {
    return hash >> 32;
}
constexpr std::uint64_t SlotValue(std::uint64_t hash, std::size_t start) {
    // One past the start, so that no used slot is 0.
    return Tag(hash) << 32 | (start + 1);
}
constexpr std::size_t StartOf(std::uint64_t slot) {
    return (slot & 0xFFFFFFFFu) - 1;
}

// Whether the bytes at `at` are `line`'s, eight at a time: lines are short,
// and a call to memcmp costs more than the comparing.
bool SameBytes(const char* at, std::string_view line) {
    const char* other = line.data();
    std::size_t remaining = line.size();
    for (; remaining >= 8; remaining -= 8, at += 8, other += 8) {
        std::uint64_t mine;
        std::uint64_t theirs;
        std::memcpy(&mine, at, sizeof mine);
        std::memcpy(&theirs, other, sizeof theirs);
        if (mine != theirs) {
            return false;
        }
    }
    for (; remaining > 0; --remaining, ++at, ++other) {
        if (*at != *other) {
            return false;
        }
    }
    return true;
}

// At most four slots in five used, so that probe runs stay short; eight
// slots share a cache line.
std::size_t SlotCountFor(std::size_t lines) {
    return std::max<std::size_t>(lines * 5 / 4, 16);
}

}  // namespace

void TextLineTable::MakeRoomFor(std::size_t lines) {
    slot_count_ = SlotCountFor(lines);
    memory_ = ZeroedPages(slot_count_ * sizeof(std::uint64_t));
    slots_ = static_cast<std::uint64_t*>(memory_.data());
}

template <typename Visit>
void TextLineTable::ForEachBlock(std::string_view run, Visit&& visit) const {
    PendingLine block[kBlock];
    std::size_t count = 0;
    ForEachLine(run, [&](std::string_view line) {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty()) {
            return;
        }
        block[count++] = {trimmed.data(), trimmed.size(), LineSet::Hash(trimmed, seed_)};
        if (count == kBlock) {
            visit(std::span<const PendingLine>(block, count));
            count = 0;
        }
    });
    if (count > 0) {
        visit(std::span<const PendingLine>(block, count));
    }
}

bool TextLineTable::LineAtIs(std::size_t start, std::string_view line) const {
    if (line.size() > text_.size() - start || !SameBytes(text_.data() + start, line)) {
        return false;
    }
    // The text's line may go on past `line`, but only with what trimming
    // takes away.
    for (std::size_t at = start + line.size(); at < text_.size(); ++at) {
        const char byte = text_[at];
        if (byte == '\n' || byte == '\r') {
            return true;
        }
        if (!IsTrimmedByte(byte)) {
            return false;
        }
    }
    return true;
}

void TextLineTable::Insert(const PendingLine& line) {
    const auto start = static_cast<std::size_t>(line.data - text_.data());
    const std::uint64_t value = SlotValue(line.hash, start);
    const std::string_view text(line.data, line.size);
    for (std::size_t index = FirstSlot(line.hash);; index = NextSlot(index)) {
        std::atomic_ref<std::uint64_t> slot(slots_[index]);
        std::uint64_t seen = slot.load(std::memory_order_relaxed);
        if (seen == 0 && slot.compare_exchange_strong(seen, value, std::memory_order_relaxed)) {
            return;
        }
        // Taken, before or just now by another thread: by the same line?
        if (Tag(seen) == Tag(line.hash) && LineAtIs(StartOf(seen), text)) {
            return;
        }
    }
}

bool TextLineTable::Holds(const PendingLine& line) const {
    const std::string_view text(line.data, line.size);
    for (std::size_t index = FirstSlot(line.hash);; index = NextSlot(index)) {
        const std::uint64_t seen = slots_[index];
        if (seen == 0) {
            return false;
        }
        if (Tag(seen) == Tag(line.hash) && LineAtIs(StartOf(seen), text)) {
            return true;
        }
    }
}

void TextLineTable::PrefetchTextFor(std::uint64_t hash) const {
    // The line's slot is most often its first one, else close after it.
    std::size_t index = FirstSlot(hash);
    for (std::size_t probe = 0; probe < kSlotsPrefetchedForText; ++probe) {
        const std::uint64_t seen = slots_[index];
        if (seen == 0) {
            return;
        }
        if (Tag(seen) == Tag(hash)) {
            __builtin_prefetch(text_.data() + StartOf(seen));
            return;
        }
        index = NextSlot(index);
    }
}

void TextLineTable::InsertLinesOf(std::string_view run) {
    ForEachBlock(run, [&](std::span<const PendingLine> block) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (i + kSlotAhead < block.size()) {
                __builtin_prefetch(&slots_[FirstSlot(block[i + kSlotAhead].hash)], 1);
            }
            Insert(block[i]);
        }
    });
}

template <typename Lacking>
void TextLineTable::ForEachLackingLine(std::string_view run, Lacking&& lacking) const {
    ForEachBlock(run, [&](std::span<const PendingLine> block) {
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (i + kSlotAhead < block.size()) {
                __builtin_prefetch(&slots_[FirstSlot(block[i + kSlotAhead].hash)]);
            }
            if (i + kTextAhead < block.size()) {
                PrefetchTextFor(block[i + kTextAhead].hash);
            }
            if (!Holds(block[i])) {
                lacking(std::string_view(block[i].data, block[i].size));
            }
        }
    });
}

std::vector<std::string_view> TextLineTable::LackingLinesOf(std::string_view run) const {
    std::vector<std::string_view> lacking;
    ForEachLackingLine(run, [&](std::string_view line) { lacking.push_back(line); });
    return lacking;
}

std::size_t TextLineTable::WriteLackingLinesOf(std::string_view run, std::string_view line_end,
                                               std::vector<std::string>& pieces) const {
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    std::size_t count = 0;
    LinePieces out(line_end, kPiece);
    ForEachLackingLine(run, [&](std::string_view line) {
        if (out.Full(line)) {
            pieces.push_back(out.Take());
        }
        out.Add(line);
        ++count;
    });
    if (!out.empty()) {
        pieces.push_back(out.Take());
    }
    return count;
}

}  // namespace quillfen
