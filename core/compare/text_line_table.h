#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/zeroed_pages.h"

namespace quillfen {

// The lines of one text, trimmed, blank ones left out, as a set for
// membership tests, built without cutting the text into a list first. A slot
// is eight bytes: 32 bits of the line's hash and where the line starts in the
// text; its end is found in the text itself. Built by several threads at
// once, each claiming slots with compare-and-swap: MakeRoomFor once, then
// PrepareShare from each of the threads that will fill it, InsertLinesOf from
// any threads, and then LackingLinesOf from any threads.
class TextLineTable {
  public:
    // Texts this long or longer cannot be held: a slot has 32 bits for where
    // a line starts.
    static constexpr std::size_t kLargestText = std::size_t{0xFFFFFFFE};

    // An empty table for the lines of `text`, which must outlive it and be
    // shorter than kLargestText.
    TextLineTable(std::string_view text, std::uint64_t seed) : text_(text), seed_(seed) {}

    // Makes the table large enough for `lines` lines of the text.
    void MakeRoomFor(std::size_t lines);
    // Has the memory of share `index` of `count` made ready, by a thread of
    // `count` threads that will fill the table (see ZeroedPages).
    void PrepareShare(unsigned index, unsigned count) const { memory_.HandOutShare(index, count); }

    // Adds the trimmed, non-blank lines of `run`, a run of whole lines of
    // the text. Threads may add runs at the same time.
    void InsertLinesOf(std::string_view run);

    // The trimmed, non-blank lines of `run` (a run of whole lines of any
    // text) that the table lacks, in order, as views into `run`.
    std::vector<std::string_view> LackingLinesOf(std::string_view run) const;

    // The same lines written out while they are at hand, each followed by
    // `line_end`, into `pieces` of about 64 KiB (appended, in order; a text
    // grown by doubling would hold twice the memory); returns how many.
    std::size_t WriteLackingLinesOf(std::string_view run, std::string_view line_end,
                                    std::vector<std::string>& pieces) const;

  private:
    struct PendingLine {
        const char* data;
        std::size_t size;
        std::uint64_t hash;
    };

    static constexpr std::size_t kBlock = 512;

    std::size_t FirstSlot(std::uint64_t hash) const {
        return static_cast<std::size_t>(((hash & 0xFFFFFFFFu) * slot_count_) >> 32);
    }
    std::size_t NextSlot(std::size_t slot) const { return slot + 1 == slot_count_ ? 0 : slot + 1; }
    // Whether the line that starts at `start` in the text, trimmed, is `line`.
    bool LineAtIs(std::size_t start, std::string_view line) const;
    void Insert(const PendingLine& line);
    bool Holds(const PendingLine& line) const;
    // Fetches the text of the slot that may hold the line hashed `hash`.
    void PrefetchTextFor(std::uint64_t hash) const;
    // Calls `lacking(line)` for each trimmed non-blank line of `run` that the
    // table lacks, in order.
    template <typename Lacking>
    void ForEachLackingLine(std::string_view run, Lacking&& lacking) const;
    // Calls `visit(block)` for the trimmed non-blank lines of `run`, hashed,
    // kBlock at a time.
    template <typename Visit>
    void ForEachBlock(std::string_view run, Visit&& visit) const;

    std::string_view text_;
    std::uint64_t seed_;
    std::size_t slot_count_ = 0;
    ZeroedPages memory_{0};
    std::uint64_t* slots_ = nullptr;
};

}  // namespace quillfen
