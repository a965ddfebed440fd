#include "core/log/line_output.h"

#include <string>

#include "core/log/line_pieces.h"
#include "core/system/file_error.h"
#include "core/system/posix_file.h"

namespace quillfen {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kLinesFetchedAhead = 16;

}  // namespace

OutputEnd WriteLines(int descriptor, const std::filesystem::path& name,
                     std::span<const std::string_view> lines, std::string_view line_end) {
    LinePieces pieces(line_end, kPieceBytes);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        // Lines picked out of a long text are each somewhere else in memory:
        // asked for some lines ahead, they have arrived when copied.
        if (index + kLinesFetchedAhead < lines.size()) {
            __builtin_prefetch(lines[index + kLinesFetchedAhead].data());
        }
        const std::string_view line = lines[index];
        if (pieces.Full(line)) {
            if (!WriteAllUnlessReaderGone(descriptor, name, pieces.piece())) {
                return OutputEnd::ReaderGone;
            }
            pieces.Clear();
        }
        pieces.Add(line);
    }
    return WriteAllUnlessReaderGone(descriptor, name, pieces.piece()) ? OutputEnd::Written
                                                                      : OutputEnd::ReaderGone;
}

OutputEnd WriteText(int descriptor, const std::filesystem::path& name, std::string_view text) {
    return WriteAllUnlessReaderGone(descriptor, name, text) ? OutputEnd::Written
                                                            : OutputEnd::ReaderGone;
}

}  // namespace quillfen
