/*
 * Packs the views of a run of lines into slots as narrow as the run allows, and reads the two
 * wider kinds back. The PackedLines constructor goes over the lines twice: once for the span that
 * decides the slot type, once to fill the slots. Writer and reader share nothing but the packing
 * value, so both must take the same slot type from it.
 */
#include "core/pane/chunk_lines.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace quillfen {
namespace {

std::uintptr_t AddressOf(const char* place) {
    return reinterpret_cast<std::uintptr_t>(place);
}

// Where `line` starts in memory: only its place is asked, not its bytes.
std::uintptr_t StartOf(std::string_view line) {
    return reinterpret_cast<std::uintptr_t>(line.data());
}

template <typename Slot>
void FillSlots(std::span<const std::string_view> lines, const char* base, std::byte* storage) {
    using Offset = decltype(Slot::start);
    auto* slots = reinterpret_cast<Slot*>(storage);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const std::string_view view = lines[line];
        // A view without data has no place to measure from, so it gets start 0 and comes back as
        // an empty line at the base.
        const std::uintptr_t start = view.data() == nullptr ? 0 : StartOf(view) - AddressOf(base);
        std::construct_at(slots + line,
                          Slot{static_cast<Offset>(start), static_cast<Offset>(view.size())});
    }
}

}  // namespace

// LineAt deals with k16 itself; a k16 array passed here would be misread as whole views.
std::string_view ChunkLines::WiderLineAt(const char* base, const void* slot_data,
                                         LinePacking packing, std::size_t index) {
    if (packing == LinePacking::k32) {
        return At(base, static_cast<const Slot32*>(slot_data)[index]);
    }
    return static_cast<const std::string_view*>(slot_data)[index];
}

PackedLines::PackedLines(std::span<const std::string_view> lines) : size_(lines.size()) {
    std::uintptr_t lowest = std::numeric_limits<std::uintptr_t>::max();
    std::uintptr_t highest = 0;
    for (const std::string_view line : lines) {
        if (line.data() != nullptr && StartOf(line) < lowest) {
            lowest = StartOf(line);
            base_ = line.data();
        }
        if (line.data() != nullptr) {
            // Measured to the line's end, so neither a start nor a length can exceed the span.
            // Lines of 10 bytes at 1000 and 5 bytes at 1020 span 25 and become {0, 10} and {20,
            // 5}.
            highest = std::max(highest, StartOf(line) + line.size());
        }
    }
    const std::uintptr_t span = base_ == nullptr ? 0 : highest - lowest;
    packing_ = span <= std::numeric_limits<std::uint16_t>::max()   ? LinePacking::k16
               : span <= std::numeric_limits<std::uint32_t>::max() ? LinePacking::k32
                                                                   : LinePacking::kViews;
    // SlotBytes() reads `packing_`, which must be settled first.
    slots_ = std::make_unique_for_overwrite<std::byte[]>(std::max<std::size_t>(1, SlotBytes()));
    switch (packing_) {
        case LinePacking::k16:
            FillSlots<ChunkLines::Slot16>(lines, base_, slots_.get());
            return;
        case LinePacking::k32:
            FillSlots<ChunkLines::Slot32>(lines, base_, slots_.get());
            return;
        case LinePacking::kViews:
            break;
    }
    std::uninitialized_copy(lines.begin(), lines.end(),
                            reinterpret_cast<std::string_view*>(slots_.get()));
}

}  // namespace quillfen
