#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/system/work_control.h"
#include "core/text/line_list.h"
#include "core/text/line_runs.h"

namespace quillfen {

// What a line end is: CR LF, a lone LF or a lone CR. Every scan for line ends
// looks for these bytes, and PastLineEnd tells a CR LF from a lone CR.
inline bool IsLineBreakByte(char byte) {
    return byte == '\n' || byte == '\r';
}

#if defined(__SSE2__)
// One bit for each of the sixteen bytes at `data` that is a CR or an LF, the
// first byte in the lowest bit.
inline unsigned LineBreakMask16(const char* data) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))));
}
#endif

// The position right after the line end that starts at `at`, a CR or an LF:
// past both bytes of a CR LF, past the one byte otherwise.
inline std::size_t PastLineEnd(std::string_view text, std::size_t at) {
    return at + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
}

// The position of the first CR or LF in `text` at or after `from`, or
// text.size() when there is none.
inline std::size_t FindLineBreak(std::string_view text, std::size_t from) {
    const char* const data = text.data();
    const std::size_t size = text.size();
#if defined(__SSE2__)
    for (; from + 16 <= size; from += 16) {
        const unsigned found = LineBreakMask16(data + from);
        if (found != 0) {
            return from + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
#endif
    for (; from < size; ++from) {
        if (IsLineBreakByte(data[from])) {
            return from;
        }
    }
    return size;
}

// One bit for each byte of text[at, at + 64) that is a CR or an LF, the
// first byte in the lowest bit; bytes past the text's end count as neither.
inline std::uint64_t LineBreakBits(std::string_view text, std::size_t at) {
    const char* data = text.data() + at;
    std::uint64_t bits = 0;
#if defined(__SSE2__)
    if (at + 64 <= text.size()) {
        for (std::size_t part = 0; part < 4; ++part) {
            bits |= std::uint64_t{LineBreakMask16(data + 16 * part)} << (16 * part);
        }
        return bits;
    }
#endif
    const std::size_t count = std::min<std::size_t>(64, text.size() - at);
    for (std::size_t i = 0; i < count; ++i) {
        if (IsLineBreakByte(data[i])) {
            bits |= std::uint64_t{1} << i;
        }
    }
    return bits;
}

// Calls `visit(line)` for every line of `text`, in order. CR LF, a lone LF and
// a lone CR each end a line; a last line without a line end is a line too; an
// empty text has no lines. The line ends are not part of the lines. The text
// is looked at 64 bytes at a time, each line end found from a bit mask.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    const std::size_t size = text.size();
    std::size_t begin = 0;
    std::size_t window = 0;
    std::uint64_t breaks = size > 0 ? LineBreakBits(text, 0) : 0;
    while (begin < size) {
        while (breaks == 0) {
            window += 64;
            if (window >= size) {
                visit(text.substr(begin));
                return;
            }
            breaks = LineBreakBits(text, window);
        }
        const std::size_t at = window + static_cast<std::size_t>(std::countr_zero(breaks));
        visit(text.substr(begin, at - begin));
        begin = PastLineEnd(text, at);
        // The next line starts at most one byte past this window.
        if (begin - window >= 64) {
            window += 64;
            if (window >= size) {
                return;
            }
            breaks = LineBreakBits(text, window);
        }
        breaks &= ~std::uint64_t{0} << (begin - window);
    }
}

// How many lines ForEachLine finds in `text`.
std::size_t CountLines(std::string_view text);

// How many of them are not blank once trimmed (see Trim).
std::size_t CountNonBlankLines(std::string_view text);

// Views of the lines of `text` (as ForEachLine splits it), as they stand or
// trimmed; `text` must outlive them.
std::vector<std::string_view> LineViewsOf(std::string_view text);
std::vector<std::string_view> TrimmedLineViewsOf(std::string_view text);

// The lines of `text` (as ForEachLine splits it), each trimmed, as views into
// the text, which the list keeps; blank lines stay as empty entries. The
// text is split by its `runs` (see LineRuns), whose lines are counted first
// unless they are, each run on its thread, into the places from its first
// line's number on; a short text has one run, split on the caller's thread.
// `control` hears the share of the text split so far now and then, and
// stops the split there.
LineList SplitTrimmedLines(std::string text, LineRuns runs,
                           WorkControl& control = WorkControl::Unwatched());
// The same for a text not cut yet.
LineList SplitTrimmedLines(std::string text, WorkControl& control = WorkControl::Unwatched());

}  // namespace quillfen
