#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillfen {

// Lines gathered for writing, each followed by its line end (LF, or CR LF
// for the daily log and --crlf), into pieces of at most `piece_bytes`: a piece
// never cuts a line. A line too long for any piece is not copied at all: its
// writer writes it from where it lies.
class LinePieces {
  public:
    LinePieces(std::string_view line_end, std::size_t piece_bytes)
        : line_end_(line_end), piece_bytes_(piece_bytes) {}

    // Whether `line` is too long for a piece of its own (see above).
    bool TooLong(std::string_view line) const {
        return line.size() + line_end_.size() > piece_bytes_;
    }
    // Whether `line` would make the piece being filled too large: it goes
    // out first.
    bool Full(std::string_view line) const {
        return !piece_.empty() && piece_.size() + line.size() + line_end_.size() > piece_bytes_;
    }
    // Adds `line`, which is not TooLong and not Full.
    void Add(std::string_view line) {
        if (piece_.capacity() < piece_bytes_) {
            // Reserved once, so that a piece never holds twice its size.
            piece_.reserve(piece_bytes_);
        }
        piece_.append(line).append(line_end_);
    }

    const std::string& piece() const { return piece_; }
    bool empty() const { return piece_.empty(); }
    void Clear() { piece_.clear(); }

  private:
    std::string_view line_end_;
    std::size_t piece_bytes_;
    std::string piece_;
};

}  // namespace quillfen
