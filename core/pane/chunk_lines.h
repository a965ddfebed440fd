#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>

namespace quillfen {

// How a run of lines is told where each is: from the lowest start among
// them, each line's start and length in 16 bits each when the run's bytes
// span less than 64 KiB (most runs of a few hundred lines), in 32 bits when
// they span less than 4 GiB, or as whole views otherwise.
// Its values fit in two bits (see EntryKeys).
enum class LinePacking : std::uint8_t { k16, k32, kViews };

// A run of lines by their places in memory, packed (see LinePacking): a
// view, whose lines and slots something else keeps alive. Gives out each
// line as a view, by its number.
class ChunkLines {
  public:
    ChunkLines() = default;
    ChunkLines(const char* base, const void* slots, std::size_t size, LinePacking packing)
        : base_(base), slots_(slots), size_(size), packing_(packing) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    LinePacking packing() const { return packing_; }

    std::string_view operator[](std::size_t index) const {
        return LineAt(base_, slots_, packing_, index);
    }
    std::string_view back() const { return (*this)[size_ - 1]; }

    // Lines [first, first + count).
    ChunkLines subspan(std::size_t first, std::size_t count) const {
        return {base_, static_cast<const std::byte*>(slots_) + first * SlotBytes(packing_), count,
                packing_};
    }

    // Calls `visit(line, index)` for lines [begin, end), in order, choosing
    // the packing once for all of them.
    template <typename Visit>
    void ForEach(std::size_t begin, std::size_t end, Visit&& visit) const {
        switch (packing_) {
            case LinePacking::k16:
                for (std::size_t line = begin; line < end; ++line) {
                    visit(At(base_, static_cast<const Slot16*>(slots_)[line]), line);
                }
                return;
            case LinePacking::k32:
                for (std::size_t line = begin; line < end; ++line) {
                    visit(At(base_, static_cast<const Slot32*>(slots_)[line]), line);
                }
                return;
            case LinePacking::kViews:
                break;
        }
        for (std::size_t line = begin; line < end; ++line) {
            visit(static_cast<const std::string_view*>(slots_)[line], line);
        }
    }

    // Where the lines are told of, for readers that keep only that of many
    // runs (see LineAt).
    const char* base() const { return base_; }
    const void* slot_array() const { return slots_; }

    // Line `index` of the lines that `slot_data`, packed as `packing`,
    // place from `base`. Small where it is called, so that the lookups that
    // call it stay whole: the wider packings, of long lines, are a call away.
    static std::string_view LineAt(const char* base, const void* slot_data, LinePacking packing,
                                   std::size_t index) {
        if (packing == LinePacking::k16) [[likely]] {
            return At(base, static_cast<const Slot16*>(slot_data)[index]);
        }
        return WiderLineAt(base, slot_data, packing, index);
    }

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const ChunkLines* lines, std::size_t index) : lines_(lines), index_(index) {}
        std::string_view operator*() const { return (*lines_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

      private:
        const ChunkLines* lines_ = nullptr;
        std::size_t index_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size_}; }

    struct Slot16 {
        std::uint16_t start;
        std::uint16_t length;
    };
    struct Slot32 {
        std::uint32_t start;
        std::uint32_t length;
    };
    static constexpr std::size_t SlotBytes(LinePacking packing) {
        return packing == LinePacking::k16   ? sizeof(Slot16)
               : packing == LinePacking::k32 ? sizeof(Slot32)
                                             : sizeof(std::string_view);
    }

  private:
    static std::string_view WiderLineAt(const char* base, const void* slot_data,
                                        LinePacking packing, std::size_t index);

    template <typename Slot>
    static std::string_view At(const char* base, Slot slot) {
        return {base + slot.start, slot.length};
    }

    const char* base_ = nullptr;
    const void* slots_ = nullptr;
    std::size_t size_ = 0;
    LinePacking packing_ = LinePacking::kViews;
};

// The slots of a run of lines, packed as tightly as their span allows (see
// LinePacking), owned; the lines' bytes are kept alive by whoever keeps
// these. An empty line outside the others' span is given out at their base
// (its bytes are none, only its place differs).
class PackedLines {
  public:
    explicit PackedLines(std::span<const std::string_view> lines);

    ChunkLines lines() const { return {base_, slots_.get(), size_, packing_}; }
    // The bytes the slots take.
    std::size_t SlotBytes() const { return size_ * ChunkLines::SlotBytes(packing_); }

  private:
    const char* base_ = nullptr;
    std::unique_ptr<std::byte[]> slots_;
    std::size_t size_ = 0;
    LinePacking packing_ = LinePacking::kViews;
};

}  // namespace quillfen
