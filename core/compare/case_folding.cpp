#include "core/compare/case_folding.h"

#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "core/compare/ascii_and_hangul.h"
#include "core/compare/line_hash.h"

namespace quillfen {
namespace {

// ICU takes lengths of 32 bits; folding a character never depends on its
// neighbours, so a longer line is folded in pieces cut between characters.
constexpr std::size_t kPiece = std::size_t{1} << 20;
// Folding makes a character at most three times as long (U+0390 becomes
// three characters of two bytes).
constexpr std::size_t kMostGrowth = 3;
// A buffer that grew larger than this for a huge line is given back at its
// next use.
constexpr std::size_t kKeptRoom = std::size_t{1} << 20;

bool IsAsciiCapital(char byte) {
    return byte >= 'A' && byte <= 'Z';
}

void AppendFoldedByIcu(std::string& out, std::string_view piece) {
    const std::size_t start = out.size();
    std::size_t room = piece.size() * kMostGrowth + 4;
    for (;;) {
        out.resize(start + room);
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length = icu::CaseMap::utf8Fold(
            U_FOLD_CASE_DEFAULT, piece.data(), static_cast<std::int32_t>(piece.size()),
            out.data() + start, static_cast<std::int32_t>(room), nullptr, status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            room = static_cast<std::size_t>(length);
            continue;
        }
        if (U_FAILURE(status)) {
            throw std::runtime_error(std::string("cannot fold the case of a line: ") +
                                     u_errorName(status));
        }
        out.resize(start + static_cast<std::size_t>(length));
        return;
    }
}

// Folds into a buffer of this thread's that outlives the call.
class FoldingBuffer {
  public:
    std::string_view Fold(std::string_view line) {
        if (text_.capacity() > kKeptRoom) {
            std::string().swap(text_);
        }
        return CaseFolded(line, text_);
    }

  private:
    std::string text_;
};

}  // namespace

std::string_view CaseFolded(std::string_view line, std::string& out) {
    bool capitals = false;
    if (IsAsciiAndHangul(
            line, [&](std::size_t at) { capitals = capitals || IsAsciiCapital(line[at]); })) {
        if (!capitals) {
            return line;
        }
        out.assign(line);
        for (char& byte : out) {
            if (IsAsciiCapital(byte)) {
                byte = static_cast<char>(byte - 'A' + 'a');
            }
        }
        return out;
    }
    out.clear();
    for (std::size_t at = 0; at < line.size();) {
        std::size_t end = std::min(line.size(), at + kPiece);
        // Back to the start of a character: never inside one.
        while (end < line.size() && end > at + 1 &&
               (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
            --end;
        }
        AppendFoldedByIcu(out, line.substr(at, end - at));
        at = end;
    }
    return out;
}

std::uint64_t HashCaseFolded(std::string_view line, std::uint64_t seed) {
    thread_local FoldingBuffer buffer;
    return HashLine(buffer.Fold(line), seed);
}

bool SameCaseFolded(std::string_view a, std::string_view b) {
    thread_local FoldingBuffer a_buffer;
    thread_local FoldingBuffer b_buffer;
    return a_buffer.Fold(a) == b_buffer.Fold(b);
}

}  // namespace quillfen
