/*
 * Turns 32-bit references back into lines for comparing with a line looked up. In a text, the
 * reference is a byte offset, and a match is tried on the raw bytes before any trimming or case
 * folding. For a snapshot, the constructor fixes how a reference splits into chunk number above
 * line number.
 */
#include "core/compare/line_keys.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <stdexcept>

#include "core/text/line_splitting.h"
#include "core/text/trim.h"

namespace quillfen {

std::string_view TextLineKeys::LineAt(std::uint32_t start) const {
    return Trim(text_.substr(start, FindLineBreak(text_, start) - start));
}

bool TextLineKeys::Is(std::uint32_t start, std::string_view line) const {
    // Most lines found are found as they stand, also where case is ignored.
    return IsExactly(start, line) ||
           (equality_.ignores_case() && SameCaseFolded(LineAt(start), line));
}

bool TextLineKeys::IsExactly(std::uint32_t start, std::string_view line) const {
    // SameBytes has no bound of its own, so the size is checked first; `start` past the text's end
    // would wrap the subtraction.
    if (line.size() > text_.size() - start || !SameBytes(text_.data() + start, line)) {
        return false;
    }
    // The text's line may go on past `line`, but only with what trimming
    // takes away.
    for (std::size_t at = start + line.size(); at < text_.size(); ++at) {
        const char byte = text_[at];
        if (IsLineBreakByte(byte)) {
            return true;
        }
        if (!IsTrimmedByte(byte)) {
            return false;
        }
    }
    return true;
}

EntryKeys::EntryKeys(const PaneSnapshot& snapshot) {
    const LineChunks& chunks = snapshot.chunks();
    // Starting at 1 keeps `longest - 1` from wrapping when there are no lines.
    std::size_t longest = 1;
    chunks_.reserve(chunks.size());
    for (const auto& chunk : chunks) {
        const ChunkLines& lines = chunk->lines;
        const auto slots = reinterpret_cast<std::uintptr_t>(lines.slot_array());
        assert((slots & 3) == 0);
        chunks_.push_back({lines.base(), slots | static_cast<std::uintptr_t>(lines.packing())});
        longest = std::max(longest, lines.size());
    }
    // A longest chunk of 1000 lines gives 10 bits and mask 1023.
    line_bits_ = static_cast<unsigned>(std::bit_width(longest - 1));
    line_mask_ = static_cast<std::uint32_t>((std::uint64_t{1} << line_bits_) - 1);
    // Keeps every reference below 0xFFFFFFFE, so the shift in RefOf loses no chunk bits.
    if (chunks.size() > (std::uint64_t{0xFFFFFFFE} >> line_bits_)) {
        throw std::length_error("too many lines to compare");
    }
}

}  // namespace quillfen
