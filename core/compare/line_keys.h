#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "core/compare/case_folding.h"
#include "core/compare/line_hash.h"
#include "core/pane/chunk_lines.h"
#include "core/pane/pane_snapshot.h"

namespace quillfen {

// The ways a LineTable finds the lines it holds by their references (see
// LineTable for what each must offer).

// Whether the `line.size()` bytes at `at` are `line`'s, eight at a time:
// lines are short, and a call to memcmp costs more than the comparing.
inline bool SameBytes(const char* at, std::string_view line) {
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

inline bool SameLine(std::string_view held, std::string_view line) {
    // The sizes are the same: `held` has the bytes that SameBytes reads.
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
    return held.size() == line.size() && SameBytes(held.data(), line);
}

// How keys tell two lines apart: byte for byte, or with LetterCase::kIgnored
// by their case folding (CaseFolded).
class LineEquality {
  public:
    explicit LineEquality(LetterCase letter_case) : letter_case_(letter_case) {}

    bool ignores_case() const { return letter_case_ == LetterCase::kIgnored; }
    std::uint64_t Hash(std::string_view line, std::uint64_t seed) const {
        return ignores_case() ? HashCaseFolded(line, seed) : HashLine(line, seed);
    }
    bool Same(std::string_view held, std::string_view line) const {
        return SameLine(held, line) || (ignores_case() && SameCaseFolded(held, line));
    }

  private:
    LetterCase letter_case_;
};

// The trimmed lines of one text, known by where they start in it; a line's
// end is found in the text itself. The text must be shorter than
// kLargestText.
class TextLineKeys {
  public:
    static constexpr bool kIndirect = false;
    static constexpr std::size_t kLargestText = std::size_t{0xFFFFFFFE};

    explicit TextLineKeys(std::string_view text, LetterCase letter_case = LetterCase::kCounts)
        : text_(text), equality_(letter_case) {}

    // The reference of a line of the text.
    std::uint32_t RefOf(std::string_view line) const {
        return static_cast<std::uint32_t>(line.data() - text_.data());
    }
    // The line that starts at `start`, trimmed.
    std::string_view LineAt(std::uint32_t start) const;
    std::uint64_t Hash(std::string_view line, std::uint64_t seed) const {
        return equality_.Hash(line, seed);
    }
    bool Is(std::uint32_t start, std::string_view line) const;
    void Prefetch(std::uint32_t start) const { __builtin_prefetch(text_.data() + start); }
    void PrefetchText(std::uint32_t) const {}

  private:
    bool IsExactly(std::uint32_t start, std::string_view line) const;

    std::string_view text_;
    LineEquality equality_;
};

// Lines that a list holds, each known by its place in the list: views, or
// strings. The list must outlive the keys.
template <typename Line>
class ListKeys {
  public:
    static constexpr bool kIndirect = true;

    explicit ListKeys(std::span<const Line> lines, LetterCase letter_case = LetterCase::kCounts)
        : lines_(lines), equality_(letter_case) {}

    // The reference of the line at `place` of the list (see ListEntries).
    std::uint32_t RefOf(const PaneSnapshot::Place& place) const {
        return static_cast<std::uint32_t>(place.index);
    }

    std::uint64_t Hash(std::string_view line, std::uint64_t seed) const {
        return equality_.Hash(line, seed);
    }
    bool Is(std::uint32_t index, std::string_view line) const {
        return equality_.Same(lines_[index], line);
    }
    void Prefetch(std::uint32_t index) const { __builtin_prefetch(&lines_[index]); }
    void PrefetchText(std::uint32_t index) const {
        __builtin_prefetch(std::string_view(lines_[index]).data());
    }

  private:
    std::span<const Line> lines_;
    LineEquality equality_;
};

// A pane snapshot's entries, each known by its chunk and its place in the
// chunk, read where the chunks hold them. The snapshot must outlive the keys.
class EntryKeys {
  public:
    static constexpr bool kIndirect = true;

    // Throws std::length_error for more entries than a reference can tell
    // apart.
    explicit EntryKeys(const PaneSnapshot& snapshot);

    std::uint32_t RefOf(const PaneSnapshot::Place& place) const {
        return static_cast<std::uint32_t>(place.chunk << line_bits_ | place.line);
    }
    std::string_view At(std::uint32_t ref) const {
        const ChunkPlace& chunk = chunks_[ref >> line_bits_];
        return ChunkLines::LineAt(chunk.base, chunk.slot_array(), chunk.packing(),
                                  ref & line_mask_);
    }
    static std::uint64_t Hash(std::string_view line, std::uint64_t seed) {
        return HashLine(line, seed);
    }
    bool Is(std::uint32_t ref, std::string_view line) const { return SameLine(At(ref), line); }
    void Prefetch(std::uint32_t ref) const {
        const ChunkPlace& chunk = chunks_[ref >> line_bits_];
        __builtin_prefetch(static_cast<const std::byte*>(chunk.slot_array()) +
                           (ref & line_mask_) * ChunkLines::SlotBytes(chunk.packing()));
    }
    void PrefetchText(std::uint32_t ref) const { __builtin_prefetch(At(ref).data()); }

  private:
    // Where each chunk's lines are told of, as the snapshot's chunks hold
    // them, in 16 bytes: the lookups read one for every line they find, and
    // those of a million lines then stay in the processor's nearest cache.
    // The slots are at least 4-byte aligned, which leaves their address's
    // lowest two bits for the packing.
    struct ChunkPlace {
        const char* base;
        std::uintptr_t slots_and_packing;

        const void* slot_array() const {
            return reinterpret_cast<const void*>(slots_and_packing & ~std::uintptr_t{3});
        }
        LinePacking packing() const { return static_cast<LinePacking>(slots_and_packing & 3); }
    };
    std::vector<ChunkPlace> chunks_;
    unsigned line_bits_ = 0;
    std::uint32_t line_mask_ = 0;
};

}  // namespace quillfen
