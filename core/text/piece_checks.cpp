#include "core/text/piece_checks.h"

#include <algorithm>
#include <cstdint>

#include "core/system/unfinished_utf8.h"
#include "core/text/line_splitting.h"
#include "core/text/utf8_validation.h"

namespace quillfen {
namespace {

bool IsContinuationByte(char byte) {
    return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80;
}

// Where the last line break of `bytes` is, or bytes.size() when there is none.
std::size_t LastLineBreak(std::string_view bytes) {
    for (std::size_t at = bytes.size(); at > 0; --at) {
        if (IsLineBreakByte(bytes[at - 1])) {
            return at - 1;
        }
    }
    return bytes.size();
}

}  // namespace

std::size_t CountLinesWithNul(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t at = text.find('\0'); at != std::string_view::npos;) {
        ++lines;
        const std::size_t end = FindLineBreak(text, at);
        at = end == text.size() ? std::string_view::npos : text.find('\0', end + 1);
    }
    return lines;
}

void PieceChecks::Expect(std::size_t pieces) {
    pieces_.assign(pieces, Piece{});
}

void PieceChecks::Take(std::size_t index, std::size_t offset, std::string_view bytes) {
    Piece& piece = pieces_.at(index);
    piece = {.taken = true, .offset = offset, .size = bytes.size()};
    // A valid text's sequences start at every byte that is no continuation
    // byte, and have at most three of those: past them, and before a
    // sequence that the piece's end cuts, the piece can be checked alone.
    std::size_t begin = 0;
    while (begin < std::min<std::size_t>(3, bytes.size()) && IsContinuationByte(bytes[begin])) {
        ++begin;
    }
    const std::size_t end = bytes.size() - UnfinishedUtf8Bytes(bytes);
    if (begin < bytes.size() && begin <= end) {
        piece.utf8_checked = true;
        piece.utf8_begin = offset + begin;
        piece.utf8_end = offset + end;
        piece.utf8_valid = IsValidUtf8(bytes.substr(begin, end - begin));
    }
    const std::size_t first_nul = bytes.find('\0');
    const std::size_t first_break = FindLineBreak(bytes, 0);
    piece.has_line_break = first_break < bytes.size();
    if (first_nul != std::string_view::npos) {
        piece.lines_with_nul = CountLinesWithNul(bytes);
        piece.nul_in_first_line = first_nul < first_break;
        const std::size_t last_break = LastLineBreak(bytes);
        piece.nul_in_last_line = piece.has_line_break
                                     ? bytes.find('\0', last_break + 1) != std::string_view::npos
                                     : true;
    }
}

std::optional<BytesFacts> PieceChecks::Of(std::string_view text) const {
    std::size_t covered = 0;
    for (const Piece& piece : pieces_) {
        if (!piece.taken || piece.offset != covered) {
            return std::nullopt;
        }
        covered += piece.size;
    }
    if (covered != text.size()) {
        return std::nullopt;
    }
    BytesFacts facts{.valid_utf8 = true};
    // The bytes between the parts that the pieces checked, each made of
    // whole sequences of a valid text, as the parts are.
    std::size_t unchecked = 0;
    // Whether the line that goes on at a piece's start has a NUL byte, counted
    // already.
    bool open_line_has_nul = false;
    for (const Piece& piece : pieces_) {
        if (piece.utf8_checked) {
            facts.valid_utf8 = facts.valid_utf8 && piece.utf8_valid &&
                               IsValidUtf8(text.substr(unchecked, piece.utf8_begin - unchecked));
            unchecked = piece.utf8_end;
        }
        facts.lines_with_nul += piece.lines_with_nul;
        if (piece.nul_in_first_line && open_line_has_nul) {
            --facts.lines_with_nul;
        }
        open_line_has_nul = piece.nul_in_last_line || (!piece.has_line_break && open_line_has_nul);
    }
    facts.valid_utf8 = facts.valid_utf8 && IsValidUtf8(text.substr(unchecked));
    return facts;
}

}  // namespace quillfen
