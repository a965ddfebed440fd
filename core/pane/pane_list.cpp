#include "core/pane/pane_list.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "core/text/trim.h"

namespace quillfen {
namespace {

constexpr std::size_t kChunkLines = 512;
// Chunks smaller than this are merged with a neighbour after an edit, so that
// typing does not leave the text in crumbs.
constexpr std::size_t kSmallChunkLines = kChunkLines / 4;
// How far a piece boundary moves back to keep a cluster whole.
constexpr std::size_t kLongestClusterBytes = 64;
// How often a split into chunks tells how far it has come.
constexpr std::size_t kChunksPerProgressStep = 32;

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Whether the character at `at` belongs with the one before it.
bool ExtendsCluster(std::string_view line, std::size_t at) {
    // `at` must lie inside the line, since U8_NEXT reads the first byte without checking the
    // length.
    std::int32_t index = static_cast<std::int32_t>(at);
    UChar32 character = 0;
    // ICU's macro steps `index` within its own conditions.
    // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions)
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(line.data()), index,
            static_cast<std::int32_t>(line.size()), character);
    // Bytes that are not valid UTF-8 give a negative value and count as standing alone, so a cut
    // may fall before them.
    if (character < 0) {
        return false;
    }
    // Vowel and trailing jamo are asked for separately: they form one syllable with the jamo
    // before them, though they are not covered by the extend property.
    const auto hangul = u_getIntPropertyValue(character, UCHAR_HANGUL_SYLLABLE_TYPE);
    return u_hasBinaryProperty(character, UCHAR_GRAPHEME_EXTEND) || hangul == U_HST_VOWEL_JAMO ||
           hangul == U_HST_TRAILING_JAMO || character == 0x200D;
}

// A chunk's own slots for its lines (see PackedLines), with what keeps the
// bytes that they view alive: the owner of the chunk and of its parts.
struct OwnedLines {
    OwnedLines(std::shared_ptr<const void> bytes, std::span<const std::string_view> lines)
        : bytes(std::move(bytes)), packed(lines) {}

    std::shared_ptr<const void> bytes;
    PackedLines packed;
};

// A chunk of `lines`, which `owner` keeps alive with their bytes.
std::shared_ptr<const LineChunk> ChunkViewing(std::shared_ptr<const void> owner, ChunkLines lines) {
    auto chunk = std::make_shared<LineChunk>();
    chunk->owner = std::move(owner);
    chunk->lines = lines;
    lines.ForEach(0, lines.size(), [&](std::string_view line, std::size_t) {
        chunk->utf16_units += Utf16Units(line);
        chunk->pieces += PieceCount(line);
    });
    return chunk;
}

// A chunk that holds `lines` itself, packed, views into what `bytes` keeps
// alive.
std::shared_ptr<const LineChunk> MakeChunk(std::shared_ptr<const void> bytes,
                                           std::span<const std::string_view> lines) {
    auto owned = std::make_shared<const OwnedLines>(std::move(bytes), lines);
    const ChunkLines packed = owned->packed.lines();
    return ChunkViewing(std::move(owned), packed);
}

// Cuts `lines`, views into what `bytes` keeps alive, into chunks of their
// own; a long list on several threads, each making its own run of chunks.
void AddChunks(LineChunks& chunks, const std::shared_ptr<const void>& bytes,
               std::span<const std::string_view> lines) {
    const std::size_t first = chunks.size();
    const std::size_t count = (lines.size() + kChunkLines - 1) / kChunkLines;
    chunks.resize(first + count);
    const unsigned threads = ThreadsFor(lines.size(), kThreadsFromEntries);
    const std::size_t per_thread = (count + threads - 1) / threads;
    RunOnThreads(threads, [&](unsigned thread) {
        const std::size_t stop = std::min(count, (thread + 1) * per_thread);
        for (std::size_t chunk = std::min(count, thread * per_thread); chunk < stop; ++chunk) {
            const std::size_t begin = chunk * kChunkLines;
            const std::size_t end = std::min(lines.size(), begin + kChunkLines);
            chunks[first + chunk] = MakeChunk(bytes, lines.subspan(begin, end - begin));
        }
    });
}

// Chunks of the lines of `text` as ForEachLine finds them, trimmed or as
// they stand, then an empty line at the text's end when `last_empty` says so;
// each run of `runs` on its thread makes its own chunks, from a few hundred
// lines at a time, so that no view of every line is ever made. `control`
// hears the share of the text split so far now and then.
LineChunks ChunksOfLines(const std::shared_ptr<const std::string>& text, const LineRuns& runs,
                         bool trimmed, bool last_empty, WorkControl& control) {
    std::vector<LineChunks> of_runs(runs.size());
    const std::string_view whole = *text;
    runs.OnThreads(whole, [&](unsigned run, std::string_view part) {
        LineChunks& made = of_runs[run];
        std::vector<std::string_view> views;
        views.reserve(kChunkLines);
        const double size = part.empty() ? 1.0 : static_cast<double>(part.size());
        const auto flush = [&] {
            made.push_back(MakeChunk(text, views));
            views.clear();
        };
        ForEachLine(part, [&](std::string_view line) {
            views.push_back(trimmed ? Trim(line) : line);
            if (views.size() == kChunkLines) {
                flush();
                if (made.size() % kChunksPerProgressStep == 0) {
                    control.Report(static_cast<double>(line.data() + line.size() - part.data()) /
                                   size);
                }
            }
        });
        if (last_empty && run + 1 == runs.size()) {
            if (views.size() == kChunkLines) {
                flush();
            }
            views.push_back(whole.substr(whole.size()));
        }
        if (!views.empty()) {
            flush();
        }
    });
    LineChunks chunks;
    std::size_t count = 0;
    for (const LineChunks& made : of_runs) {
        count += made.size();
    }
    chunks.reserve(count);
    for (LineChunks& made : of_runs) {
        std::move(made.begin(), made.end(), std::back_inserter(chunks));
    }
    return chunks;
}

// A chunk of lines [begin, end) of `chunk`, sharing its slots and its text.
std::shared_ptr<const LineChunk> PartOf(const LineChunk& chunk, std::size_t begin,
                                        std::size_t end) {
    // Nothing but the totals is worked out anew. However small the part, it keeps the whole owner
    // alive.
    return ChunkViewing(chunk.owner, chunk.lines.subspan(begin, end - begin));
}

// One chunk holding copies of the lines of `chunks`, in a text of its own.
std::shared_ptr<const LineChunk> Copied(std::span<const std::shared_ptr<const LineChunk>> chunks) {
    std::size_t bytes = 0;
    for (const auto& chunk : chunks) {
        for (const std::string_view line : chunk->lines) {
            bytes += line.size();
        }
    }
    auto text = std::make_shared<std::string>();
    text->reserve(bytes);
    std::vector<std::size_t> ends;
    for (const auto& chunk : chunks) {
        for (const std::string_view line : chunk->lines) {
            text->append(line);
            ends.push_back(text->size());
        }
    }
    std::vector<std::string_view> lines;
    lines.reserve(ends.size());
    std::size_t begin = 0;
    for (const std::size_t end : ends) {
        lines.emplace_back(text->data() + begin, end - begin);
        begin = end;
    }
    return MakeChunk(std::move(text), lines);
}

}  // namespace

std::size_t CountOf(const LineChunks& chunks) {
    std::size_t count = 0;
    for (const auto& chunk : chunks) {
        count += chunk->lines.size();
    }
    return count;
}

std::size_t PieceCount(std::string_view line) {
    // An empty line still counts as one piece, so that every line has a place in the numbering of
    // pieces.
    return std::max<std::size_t>(1, (line.size() + kPieceBytes - 1) / kPieceBytes);
}

std::size_t PieceOfOffset(std::string_view line, std::size_t offset) {
    const std::size_t count = PieceCount(line);
    // The division is a first guess from the uncorrected boundaries. PieceStart may move a
    // boundary back: if piece 1 starts 3 bytes early, an offset 2 bytes before kPieceBytes is
    // guessed as piece 0 and the second loop moves it to 1. An offset at the line's end stays in
    // the last piece.
    std::size_t piece = std::min(offset / kPieceBytes, count - 1);
    while (piece > 0 && offset < PieceStart(line, piece)) {
        --piece;
    }
    while (piece + 1 < count && offset >= PieceStart(line, piece + 1)) {
        ++piece;
    }
    return piece;
}

std::size_t PieceStart(std::string_view line, std::size_t piece) {
    if (piece == 0) {
        return 0;
    }
    // A piece number past the last one gives the line's size, as neither loop below moves a
    // position that is at the end.
    std::size_t at = std::min(line.size(), piece * kPieceBytes);
    // First back to the lead byte of a character, since ExtendsCluster has to decode from there.
    while (at > 0 && at < line.size() && IsContinuationByte(line[at])) {
        --at;
    }
    const std::size_t lowest = at > kLongestClusterBytes ? at - kLongestClusterBytes : 0;
    std::size_t start = at;
    // Goes back one whole character a round until one does not extend its predecessor. With an "e"
    // and a combining accent whose lead byte is at `at`, the piece starts at the "e" and the
    // accent stays with it.
    while (start > lowest && start < line.size() && ExtendsCluster(line, start)) {
        --start;
        while (start > 0 && IsContinuationByte(line[start])) {
            --start;
        }
    }
    // A cluster longer than any real one is cut where it reaches.
    return start > lowest ? start : at;
}

namespace {

// How many bytes of `bits` have their top bit set, where no other bit is.
std::size_t TopBitsSet(std::uint64_t bits) {
    return static_cast<std::size_t>(((bits >> 7) * 0x0101010101010101ULL) >> 56);
}

}  // namespace

std::size_t Utf16Units(std::string_view utf8) {
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    std::size_t units = 0;
    std::size_t at = 0;
    // Eight bytes at a time: each byte's top bit, shifted onto by the bits
    // below it in the same byte, tells a byte that continues a character
    // (10xxxxxx) and one that starts a character of four bytes (11110xxx),
    // which takes two units.
    for (; at + 8 <= utf8.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, utf8.data() + at, 8);
        const std::uint64_t continuing = word & ~(word << 1) & kTopBits;
        const std::uint64_t four_byte_starts =
            word & (word << 1) & (word << 2) & (word << 3) & kTopBits;
        units += 8 - TopBitsSet(continuing) + TopBitsSet(four_byte_starts);
    }
    for (; at < utf8.size(); ++at) {
        const auto value = static_cast<unsigned char>(utf8[at]);
        units += (value & 0xC0) != 0x80;  // a character starts
        units += value >= 0xF0;           // and needs two units
    }
    return units;
}

LineChunks ChunkLinesOf(std::string owned) {
    auto text = std::make_shared<const std::string>(std::move(owned));
    const bool ends_with_line_end = text->empty() || IsLineBreakByte(text->back());
    return ChunksOfLines(text, LineRuns(*text), false, ends_with_line_end,
                         WorkControl::Unwatched());
}

LineChunks EntryChunksOfText(std::string owned, LineRuns runs, WorkControl& control) {
    auto text = std::make_shared<const std::string>(std::move(owned));
    if (runs.size() == 0) {
        runs = LineRuns(*text);
    }
    LineChunks chunks = ChunksOfLines(text, runs, true, false, control);
    if (!chunks.empty()) {
        chunks.push_back(MakeChunk(text, std::array{std::string_view()}));
    }
    control.Report(1.0);
    return chunks;
}

PaneList::PaneList() {
    Clear();
}

void PaneList::Clear() {
    chunks_ = ChunkLinesOf({});
    Recount();
    // The version counts on instead of starting again, so that a cleared list does not repeat an
    // earlier number.
    ++version_;
}

std::size_t PaneList::Count() const {
    const std::size_t lines = LineCount();
    // An empty last line is not an entry: "a", "b" and an empty line count 2, the same as "a" and
    // "b" alone, and a cleared list counts 0.
    return Line(lines - 1).empty() ? lines - 1 : lines;
}

std::size_t PaneList::ChunkOfLine(std::size_t line) const {
    return static_cast<std::size_t>(
               std::upper_bound(line_starts_.begin(), line_starts_.end(), line) -
               line_starts_.begin()) -
           1;
}

std::string_view PaneList::Line(std::size_t index) const {
    const std::size_t chunk = ChunkOfLine(index);
    return chunks_[chunk]->lines[index - line_starts_[chunk]];
}

TextPosition PaneList::End() const {
    const std::size_t last = LineCount() - 1;
    return {last, Line(last).size()};
}

LineChunks EntryChunksOf(LineList list) {
    const std::shared_ptr<const std::string> text = list.ReleaseText();
    const std::vector<std::string_view> lines = list.ReleaseLines();
    LineChunks chunks;
    if (!lines.empty()) {
        // The text is adopted; the list's views are packed into the chunks.
        AddChunks(chunks, text, lines);
        chunks.push_back(MakeChunk(text, std::array{std::string_view()}));
    }
    return chunks;
}

std::pair<std::size_t, std::size_t> PaneList::AppendRange() const {
    // The empty last line gives way to the new lines, which bring their own.
    const std::size_t last = LineCount() - 1;
    // The result is the first line to replace and how many: "a", "b" and an empty line give 2 and
    // 1, while "a" and "b" alone give 2 and 0, a plain insertion at the end.
    return Line(last).empty() ? std::pair(last, std::size_t{1})
                              : std::pair(last + 1, std::size_t{0});
}

void PaneList::AppendLines(LineList list) {
    AppendChunks(EntryChunksOf(std::move(list)));
}

void PaneList::AppendChunks(LineChunks chunks) {
    if (chunks.empty()) {
        return;
    }
    const auto [first, count] = AppendRange();
    SpliceLines(first, count, std::move(chunks));
}

LineChunks EntryChunksOfCopies(std::span<const std::string_view> lines) {
    std::size_t bytes = 0;
    for (const std::string_view line : lines) {
        bytes += line.size();
    }
    std::string text;
    text.reserve(bytes);
    for (const std::string_view line : lines) {
        // The lines are joined without breaks, as their lengths are enough to cut them apart again
        // below: "ab", an empty line and "c" become "abc" with views at 0, 2 and 2.
        text.append(line);
    }
    LineList list(std::move(text));
    list.Reserve(lines.size());
    std::size_t at = 0;
    for (const std::string_view line : lines) {
        list.Add(list.text().substr(at, line.size()));
        at += line.size();
    }
    return EntryChunksOf(std::move(list));
}

LineChunks EntryChunksViewing(std::vector<std::string_view> lines,
                              std::shared_ptr<const void> owner) {
    LineChunks chunks;
    if (!lines.empty()) {
        AddChunks(chunks, owner, lines);
        chunks.push_back(MakeChunk(std::move(owner), std::array{std::string_view()}));
    }
    return chunks;
}

void PaneList::AppendLines(std::span<const std::string_view> lines) {
    AppendChunks(EntryChunksOfCopies(lines));
}

std::string PaneList::Text(TextPosition from, TextPosition to) const {
    // A range that runs backwards gives an empty text here, where Replace throws.
    if (to <= from) {
        return {};
    }
    if (from.line == to.line) {
        return std::string(Line(from.line).substr(from.offset, to.offset - from.offset));
    }
    std::string text(Line(from.line).substr(from.offset));
    for (std::size_t line = from.line + 1; line < to.line; ++line) {
        // The lines are stored without their ends, so each break comes out as a single LF whatever
        // the text was loaded with.
        text += '\n';
        text += Line(line);
    }
    text += '\n';
    text += Line(to.line).substr(0, to.offset);
    return text;
}

void PaneList::CheckRange(TextPosition from, TextPosition to) const {
    const auto inside = [this](TextPosition position) {
        // The line is tested first, as Line() may only be asked for one that exists. An offset
        // equal to the line's size is allowed: it is the place after the last character.
        return position.line < LineCount() && position.offset <= Line(position.line).size();
    };
    if (!inside(from) || !inside(to) || to < from) {
        throw std::out_of_range("a pane's text range runs backwards or past the text: " +
                                std::to_string(from.line) + ":" + std::to_string(from.offset) +
                                " to " + std::to_string(to.line) + ":" + std::to_string(to.offset));
    }
}

TextPosition PaneList::Replace(TextPosition from, TextPosition to, std::string_view text,
                               LineChunks* replaced) {
    CheckRange(from, to);
    const std::string_view head = Line(from.line).substr(0, from.offset);
    const std::string_view tail = Line(to.line).substr(to.offset);
    std::string joined;
    joined.reserve(head.size() + text.size() + tail.size());
    joined.append(head).append(text).append(tail);
    LineChunks chunks = ChunkLinesOf(std::move(joined));
    const std::size_t new_lines = CountOf(chunks);
    const std::string_view last = chunks.back()->lines.back();
    const TextPosition end{from.line + new_lines - 1, last.size() - tail.size()};
    LineChunks old = SpliceLines(from.line, to.line - from.line + 1, std::move(chunks));
    if (replaced != nullptr) {
        *replaced = std::move(old);
    }
    return end;
}

LineChunks PaneList::SpliceLines(std::size_t first, std::size_t count, LineChunks lines) {
    assert(first + count <= LineCount());
    // The list must keep at least one line, which the lookups and the `LineCount() - 1` below
    // depend on.
    assert(LineCount() - count + CountOf(lines) >= 1);
    const std::size_t end = first + count;
    // `first` may equal LineCount() when lines are added at the end; the last chunk is then the
    // one to extend.
    const std::size_t first_chunk = ChunkOfLine(std::min(first, LineCount() - 1));
    // The chunk holding the line after the replaced ones (or the last).
    std::size_t last_chunk = end == 0 ? first_chunk : ChunkOfLine(std::min(end, LineCount()) - 1);
    last_chunk = std::max(last_chunk, first_chunk);

    LineChunks replaced;
    LineChunks replacement;
    const LineChunk& head_chunk = *chunks_[first_chunk];
    const std::size_t head_lines =
        std::min(first - line_starts_[first_chunk], head_chunk.lines.size());
    if (head_lines > 0) {
        replacement.push_back(PartOf(head_chunk, 0, head_lines));
    }
    for (std::size_t chunk = first_chunk; chunk <= last_chunk; ++chunk) {
        const LineChunk& old = *chunks_[chunk];
        const std::size_t begin = std::max(first, line_starts_[chunk]) - line_starts_[chunk];
        const std::size_t stop = std::min(end, line_starts_[chunk + 1]) - line_starts_[chunk];
        if (begin == 0 && stop == old.lines.size()) {
            replaced.push_back(chunks_[chunk]);
        } else if (begin < stop) {
            replaced.push_back(PartOf(old, begin, stop));
        }
    }
    replacement.insert(replacement.end(), lines.begin(), lines.end());
    const LineChunk& tail_chunk = *chunks_[last_chunk];
    const std::size_t tail_begin =
        std::max(end, line_starts_[last_chunk]) - line_starts_[last_chunk];
    if (tail_begin < tail_chunk.lines.size()) {
        replacement.push_back(PartOf(tail_chunk, tail_begin, tail_chunk.lines.size()));
    }
    // Only now may the old chunks go, since the head and tail were cut through references into
    // them.
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first_chunk),
                  chunks_.begin() + static_cast<std::ptrdiff_t>(last_chunk + 1));
    // Empty chunks (an empty replacement) leave no trace.
    std::erase_if(replacement, [](const auto& chunk) { return chunk->lines.empty(); });
    const std::size_t inserted = replacement.size();
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(first_chunk), replacement.begin(),
                   replacement.end());
    // The range takes in one untouched chunk on each side, because a small chunk at the edge of
    // the edit may fit into its neighbour.
    MergeSmallChunks(first_chunk == 0 ? 0 : first_chunk - 1,
                     std::min(chunks_.size() - 1, first_chunk + inserted));
    Recount();
    ++version_;
    return replaced;
}

void PaneList::MergeSmallChunks(std::size_t first_chunk, std::size_t last_chunk) {
    std::size_t chunk = first_chunk;
    while (chunk < last_chunk && chunk + 1 < chunks_.size()) {
        const std::size_t here = chunks_[chunk]->lines.size();
        const std::size_t next = chunks_[chunk + 1]->lines.size();
        // Two chunks are joined only if one is small and both fit in one. Sizes 100, 300 and 200
        // become 400 and 200, while 10 beside 510 stay apart.
        if ((here < kSmallChunkLines || next < kSmallChunkLines) && here + next <= kChunkLines) {
            chunks_[chunk] = Copied(std::span(chunks_).subspan(chunk, 2));
            chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk + 1));
            // The index stays where it is, so that the merged chunk is compared with its next
            // neighbour too.
            --last_chunk;
        } else {
            ++chunk;
        }
    }
}

void PaneList::Recount() {
    // One entry more than there are chunks: the last holds the total, and any chunk's end can be
    // read as the start after it. Chunks of 512 and 88 lines give 0, 512 and 600.
    line_starts_.assign(chunks_.size() + 1, 0);
    utf16_starts_.assign(chunks_.size() + 1, 0);
    piece_starts_.assign(chunks_.size() + 1, 0);
    for (std::size_t chunk = 0; chunk < chunks_.size(); ++chunk) {
        line_starts_[chunk + 1] = line_starts_[chunk] + chunks_[chunk]->lines.size();
        utf16_starts_[chunk + 1] = utf16_starts_[chunk] + chunks_[chunk]->utf16_units;
        piece_starts_[chunk + 1] = piece_starts_[chunk] + chunks_[chunk]->pieces;
    }
}

std::size_t PaneList::Utf16Length() const {
    // Each break between two lines counts as one unit, and there is one break fewer than lines.
    return utf16_starts_.back() + LineCount() - 1;
}

std::size_t PaneList::Utf16Offset(TextPosition position) const {
    const std::size_t chunk = ChunkOfLine(position.line);
    std::size_t offset = utf16_starts_[chunk] + position.line;  // one per line end before
    for (std::size_t line = line_starts_[chunk]; line < position.line; ++line) {
        offset += Utf16Units(Line(line));
    }
    // The position's offset is in bytes and is turned into units here. In the lines "ab" and "c",
    // the end of "c" is at 1 + 2 + 1 = 4.
    return offset + Utf16Units(Line(position.line).substr(0, position.offset));
}

TextPosition PaneList::PositionAtUtf16(std::size_t offset) const {
    offset = std::min(offset, Utf16Length());
    // The last chunk whose start (with the line ends before it) is not past
    // the offset.
    std::size_t low = 0;
    std::size_t high = chunks_.size() - 1;
    while (low < high) {
        // Rounded up, or the search would stand still at two neighbouring chunks when `low` is set
        // to `middle`.
        const std::size_t middle = (low + high + 1) / 2;
        if (utf16_starts_[middle] + line_starts_[middle] <= offset) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    std::size_t remaining = offset - (utf16_starts_[low] + line_starts_[low]);
    for (std::size_t line = line_starts_[low];; ++line) {
        const std::string_view text = Line(line);
        const std::size_t units = Utf16Units(text);
        // A remainder equal to the line's units is the place before its break, hence still this
        // line. In "ab" and "c", offset 2 is the end of "ab", and offset 3 leaves 3 - (2 + 1) = 0,
        // the start of "c".
        if (remaining <= units || line + 1 == LineCount()) {
            std::size_t at = 0;
            while (at < text.size() && remaining > 0) {
                const auto lead = static_cast<unsigned char>(text[at]);
                const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                // An offset between the two halves of a surrogate pair uses up its last unit here
                // and lands after the whole character.
                remaining -= std::min<std::size_t>(remaining, length == 4 ? 2 : 1);
                at += length;
            }
            return {line, std::min(at, text.size())};
        }
        remaining -= units + 1;
    }
}

std::size_t PaneList::FirstPieceOf(std::size_t line) const {
    const std::size_t chunk = ChunkOfLine(line);
    std::size_t piece = piece_starts_[chunk];
    for (std::size_t before = line_starts_[chunk]; before < line; ++before) {
        piece += PieceCount(Line(before));
    }
    return piece;
}

std::pair<std::size_t, std::size_t> PaneList::PieceAt(std::size_t piece) const {
    // A number past the end gives the last piece. This also lets the loop below do without an end
    // test, as the piece is sure to lie in the chunk found.
    piece = std::min(piece, PieceTotal() - 1);
    const std::size_t chunk =
        static_cast<std::size_t>(
            std::upper_bound(piece_starts_.begin(), piece_starts_.end(), piece) -
            piece_starts_.begin()) -
        1;
    std::size_t remaining = piece - piece_starts_[chunk];
    for (std::size_t line = line_starts_[chunk];; ++line) {
        const std::size_t pieces = PieceCount(Line(line));
        if (remaining < pieces) {
            return {line, remaining};
        }
        remaining -= pieces;
    }
}

}  // namespace quillfen
