#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_list.h"
#include "core/progress.h"

namespace quillfen {

// The position of the first CR or LF in `text` at or after `from`, or
// text.size() when there is none.
inline std::size_t FindLineBreak(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    const std::size_t size = text.size();
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    for (; from + 16 <= size; from += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feed), _mm_cmpeq_epi8(bytes, carriage_return)));
        if (found != 0) {
            return from + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
        }
    }
#endif
    for (; from < size; ++from) {
        if (data[from] == '\n' || data[from] == '\r') {
            return from;
        }
    }
    return size;
}

// Calls `visit(line)` for every line of `text`, in order. CR LF, a lone LF and
// a lone CR each end a line; a last line without a line end is a line too; an
// empty text has no lines. The line ends are not part of the lines.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    const std::size_t size = text.size();
    std::size_t begin = 0;
    while (begin < size) {
        const std::size_t at = FindLineBreak(text, begin);
        visit(text.substr(begin, at - begin));
        if (at == size) {
            return;
        }
        begin = at + ((text[at] == '\r' && at + 1 < size && text[at + 1] == '\n') ? 2 : 1);
    }
}

// How many lines ForEachLine finds in `text`.
std::size_t CountLines(std::string_view text);

// The lines of `text` (as ForEachLine splits it), exactly as they stand, as
// views into the text, which the list keeps.
LineList SplitLines(std::string text);

// The same lines, each trimmed; blank lines stay as empty entries.
// `line_count`, when the caller has counted the lines already, saves counting
// them again. `progress`, when given, hears the share of the text split so
// far now and then.
LineList SplitTrimmedLines(std::string text, std::optional<std::size_t> line_count = std::nullopt,
                           const ProgressCallback& progress = {});

}  // namespace quillfen
