#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/system/file_reading.h"

namespace quillfen {

// What decoding asks of a text read in bytes before it takes it as it
// stands: whether it is UTF-8 as a whole, and how many of its lines hold a
// NUL byte (see DecodeText).
struct BytesFacts {
    bool valid_utf8 = false;
    std::size_t lines_with_nul = 0;
};

// How many lines of `text` hold a NUL byte (lines as FindLineBreak ends
// them).
std::size_t CountLinesWithNul(std::string_view text);

// Those questions answered piece by piece, on the threads that read a file's
// pieces, right after each came in (see PieceWatcher), then put together once
// all have: the text is not gone through again for them.
class PieceChecks final : public PieceWatcher {
  public:
    // Makes room for `pieces` pieces, so that the threads that check them
    // take no memory (a thread's first allocation sets up an arena of its
    // own).
    void Expect(std::size_t pieces) override;
    // Checks `bytes`, which stand at `offset` of the text, as piece `index`.
    // Threads may check pieces at once, in any order.
    void Take(std::size_t index, std::size_t offset, std::string_view bytes) override;

    // Once every piece is checked: the facts of `text`, whose bytes the
    // pieces were; nothing when the pieces do not make up the whole of it, from
    // start to end, in the order of their indices (bytes read that were not
    // told of).
    std::optional<BytesFacts> Of(std::string_view text) const;

  private:
    struct Piece {
        bool taken = false;
        std::size_t offset = 0;
        std::size_t size = 0;
        // [utf8_begin, utf8_end), in the text, is the part of the piece
        // whose UTF-8 is checked: without the ends of sequences that began
        // before it, nor a sequence that goes on past it; the rest is checked
        // when the pieces are put together. A piece too short for that is
        // checked then as a whole, with its neighbours.
        bool utf8_checked = false;
        std::size_t utf8_begin = 0;
        std::size_t utf8_end = 0;
        bool utf8_valid = true;
        // Lines with a NUL byte, the piece's first bytes taken for a line
        // of their own; whether that first line holds one; whether the piece
        // has a line break, and whether what follows its last one holds a
        // NUL (for a piece without a break, whether it holds one at all).
        std::size_t lines_with_nul = 0;
        bool nul_in_first_line = false;
        bool has_line_break = false;
        bool nul_in_last_line = false;
    };

    // By index; each is written by one thread, and read once all are done.
    std::vector<Piece> pieces_;
};

}  // namespace quillfen
