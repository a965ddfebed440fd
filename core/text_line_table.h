#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quillfen {

// The lines of one text, trimmed, blank ones left out, as a set for
// membership tests, built without cutting the text into a list first. A slot
// is eight bytes: 32 bits of the line's hash and where the line starts in the
// text; its end is found in the text itself. The table is built by several
// threads at once, each claiming slots with compare-and-swap.
class TextLineTable {
  public:
    // Texts this long or longer cannot be held: a slot has 32 bits for where
    // a line starts.
    static constexpr std::size_t kLargestText = std::size_t{0xFFFFFFFE};

    // `text` must outlive the table and be shorter than kLargestText.
    TextLineTable(std::string_view text, std::uint64_t seed, unsigned threads);

    // The trimmed, non-blank lines of `run` (a run of whole lines of any
    // text) that the table lacks, in order, as views into `run`.
    std::vector<std::string_view> LackingLinesOf(std::string_view run) const;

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
    void InsertRun(std::string_view run);
    // Fetches the text of the slot that may hold the line hashed `hash`.
    void PrefetchTextFor(std::uint64_t hash) const;
    // Calls `visit(block)` for the trimmed non-blank lines of `run`, hashed,
    // kBlock at a time.
    template <typename Visit>
    void ForEachBlock(std::string_view run, Visit&& visit) const;

    std::string_view text_;
    std::uint64_t seed_;
    std::size_t slot_count_ = 0;
    std::unique_ptr<std::uint64_t[]> slots_;
};

}  // namespace quillfen
