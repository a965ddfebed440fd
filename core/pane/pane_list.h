#pragma once

#include <compare>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pane/chunk_lines.h"
#include "core/system/work_control.h"
#include "core/text/line_list.h"
#include "core/text/line_runs.h"

namespace quillfen {

// A place in a pane's text: a line and a byte offset into its UTF-8, at the
// start of a character.
struct TextPosition {
    std::size_t line = 0;
    std::size_t offset = 0;
    auto operator<=>(const TextPosition&) const = default;
};

// One run of a pane's lines that share one text; pane lists and their undo
// history hold them, never change them, and share them.
struct LineChunk {
    // Keeps alive the slots that `lines` reads and the bytes they tell of:
    // the slots of the chunk whose part this is, or its own, with a file's
    // text that all the file's chunks share, or a text of the chunk's own.
    std::shared_ptr<const void> owner;
    ChunkLines lines;
    std::size_t utf16_units = 0;  // of the lines, without line ends
    std::size_t pieces = 0;       // see PieceCount
};
using LineChunks = std::vector<std::shared_ptr<const LineChunk>>;

// Lines longer than this are shown in pieces of about this many bytes, so
// that only the visible part of a huge line is ever laid out.
inline constexpr std::size_t kPieceBytes = 512;

// How many pieces `line` is shown in: at least one.
std::size_t PieceCount(std::string_view line);

// Where piece `piece` of `line` starts: near piece * kPieceBytes, moved back
// to the start of a character and of its cluster (so that a combining mark
// or a Hangul vowel or final jamo stays with what it follows).
std::size_t PieceStart(std::string_view line, std::size_t piece);

// The piece of `line` that the byte at `offset` is shown in (a line's end is
// in its last piece).
std::size_t PieceOfOffset(std::string_view line, std::size_t offset);

// The UTF-16 code units of a UTF-8 text.
std::size_t Utf16Units(std::string_view utf8);

// The editable list of lines that one pane holds. Its text is lines joined
// by line ends; it always has at least one line. Its entries are its lines
// but a last empty one: an empty pane holds no entry, and a pane whose text
// ends with a line end holds as many entries as it has line ends. Lines are
// kept in chunks of a few hundred, so that an edit touches one chunk and
// finding line N is a short search; a file's lines are adopted without
// copying their text. Views handed out stay valid until the next change.
class PaneList {
  public:
    PaneList();

    // The entries.
    std::size_t Count() const;
    // The lines, in the chunks that share them; PaneSnapshot gives the
    // entries.
    const LineChunks& chunks() const { return chunks_; }
    // Appends `lines` as entries, each followed by a line end, below what
    // the list holds (a line end goes first when the text does not end with
    // one). Adopts the list's text.
    void AppendLines(LineList lines);
    void AppendLines(std::span<const std::string_view> lines);
    // The same for chunks that EntryChunksOf made.
    void AppendChunks(LineChunks chunks);
    void Clear();

    // The text, as an editor sees it.
    std::size_t LineCount() const { return line_starts_.back(); }
    std::string_view Line(std::size_t index) const;
    TextPosition End() const;
    // The text between two positions, with LF as the line end.
    std::string Text(TextPosition from, TextPosition to) const;
    std::string Text() const { return Text({}, End()); }
    // Replaces the text between `from` and `to` by `text`, in which LF, CR LF
    // and CR each end a line. Returns where the new text ends. Throws
    // std::out_of_range, changing nothing, when `to` is before `from` or
    // either is past the text.
    // `replaced`, when given, receives the lines that were taken out.
    TextPosition Replace(TextPosition from, TextPosition to, std::string_view text,
                         LineChunks* replaced = nullptr);

    // Replaces lines [first, first + count) by `lines`; returns the lines
    // replaced. The line count must stay at least one.
    LineChunks SpliceLines(std::size_t first, std::size_t count, LineChunks lines);
    // The lines that appending entries replaces: the first and how many (the
    // empty last line, or none).
    std::pair<std::size_t, std::size_t> AppendRange() const;

    // Offsets in UTF-16 code units over the whole text, line ends counting
    // one, for screen readers and input methods.
    std::size_t Utf16Length() const;
    std::size_t Utf16Offset(TextPosition position) const;
    TextPosition PositionAtUtf16(std::size_t offset) const;

    // Display pieces over the whole text (see PieceCount).
    std::size_t PieceTotal() const { return piece_starts_.back(); }
    std::size_t FirstPieceOf(std::size_t line) const;
    // The line of the piece with overall number `piece`, and its number in it.
    std::pair<std::size_t, std::size_t> PieceAt(std::size_t piece) const;

    // Changes with every edit.
    std::uint64_t version() const { return version_; }

  private:
    void CheckRange(TextPosition from, TextPosition to) const;
    std::size_t ChunkOfLine(std::size_t line) const;
    // The running totals again, from the chunks.
    void Recount();
    void MergeSmallChunks(std::size_t first_chunk, std::size_t last_chunk);

    LineChunks chunks_;
    // Running totals before each chunk, one more entry than chunks.
    std::vector<std::size_t> line_starts_;
    std::vector<std::size_t> utf16_starts_;
    std::vector<std::size_t> piece_starts_;
    std::uint64_t version_ = 0;
};

// How many lines `chunks` hold.
std::size_t CountOf(const LineChunks& chunks);

// Chunks of `list`'s lines, adopting its text, followed by an empty line: the
// lines that appending the list's entries puts in (none for an empty list).
LineChunks EntryChunksOf(LineList list);

// Chunks of copies of `lines`, in one text of their own, followed by an empty
// line, as EntryChunksOf makes them.
LineChunks EntryChunksOfCopies(std::span<const std::string_view> lines);

// The same for `lines` as they stand, views into what `owner` keeps alive
// (another list's chunks, say): nothing is copied but the lines' places,
// packed into the chunks.
LineChunks EntryChunksViewing(std::vector<std::string_view> lines,
                              std::shared_ptr<const void> owner);

// The chunks that EntryChunksOf(SplitTrimmedLines(text, runs, control)) makes,
// made from the text as it is split: each run of `runs` (cut first if it is
// not) on its thread packs its own chunks a few hundred lines at a time, and
// no view of every line is ever made.
LineChunks EntryChunksOfText(std::string text, LineRuns runs = {},
                             WorkControl& control = WorkControl::Unwatched());

// Chunks of the lines that `text` holds (LF, CR LF and CR each end one; a text
// of n line ends holds n + 1 lines), sharing `text`.
LineChunks ChunkLinesOf(std::string text);

}  // namespace quillfen
