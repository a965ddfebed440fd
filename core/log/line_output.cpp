/*
 * Gathers lines with their line ends into large pieces, so that many short lines share one write
 * to the descriptor. Once a write finds the reader gone, the writer stays in that state and writes
 * nothing more. Finish must follow the last Write, or the lines still gathered are lost.
 */
#include "core/log/line_output.h"

#include <utility>

#include "core/system/file_error.h"
#include "core/system/system_file.h"

namespace quillfen {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kLinesFetchedAhead = 16;

}  // namespace

LineWriter::LineWriter(int descriptor, std::filesystem::path name, std::string_view line_end)
    : descriptor_(descriptor),
      name_(std::move(name)),
      line_end_(line_end),
      pieces_(line_end, kPieceBytes) {}

// The flag is tested first, so after one failure the descriptor is not touched again.
bool LineWriter::WriteOut(std::string_view bytes) {
    if (!reader_gone_ && !WriteAllUnlessReaderGone(descriptor_, name_, bytes)) {
        reader_gone_ = true;
    }
    return !reader_gone_;
}

bool LineWriter::Write(std::span<const std::string_view> lines) {
    for (std::size_t index = 0; index < lines.size() && !reader_gone_; ++index) {
        // Lines picked out of a long text are each somewhere else in memory:
        // asked for some lines ahead, they have arrived when copied.
        if (index + kLinesFetchedAhead < lines.size()) {
            __builtin_prefetch(lines[index + kLinesFetchedAhead].data());
        }
        const std::string_view line = lines[index];
        if (pieces_.TooLong(line)) {
            // What was gathered earlier goes out first, to keep the order; the long line then
            // follows straight from the caller's memory, uncopied.
            if (WriteOut(pieces_.piece()) && WriteOut(line)) {
                WriteOut(line_end_);
            }
            pieces_.Clear();
            continue;
        }
        if (pieces_.Full(line)) {
            WriteOut(pieces_.piece());
            pieces_.Clear();
        }
        pieces_.Add(line);
    }
    // True may still leave lines waiting in the piece.
    return !reader_gone_;
}

bool LineWriter::Finish() {
    WriteOut(pieces_.piece());
    pieces_.Clear();
    return !reader_gone_;
}

OutputEnd WriteLines(int descriptor, const std::filesystem::path& name,
                     std::span<const std::string_view> lines, std::string_view line_end) {
    LineWriter writer(descriptor, name, line_end);
    // Finish is skipped when Write has already found the reader gone.
    return writer.Write(lines) && writer.Finish() ? OutputEnd::kWritten : OutputEnd::kReaderGone;
}

}  // namespace quillfen
