#include "core/text/line_splitting.h"

#include <algorithm>

#include "core/text/trim.h"

namespace quillfen {
namespace {

constexpr std::size_t kLinesPerProgressStep = 1 << 16;

}  // namespace

std::size_t CountLines(std::string_view text) {
    // Every CR and every LF not right after a CR ends a line, and so does the
    // text's end after a last line without one. Counted sixteen bytes at a
    // time in byte counters, which are summed before they can overflow.
    const char* const data = text.data();
    const std::size_t size = text.size();
    if (size == 0) {
        return 0;
    }
    const auto ends_here = [&](std::size_t at) {
        return IsLineBreakByte(data[at]) && (at == 0 || PastLineEnd(text, at - 1) != at + 1);
    };
    std::size_t ends = ends_here(0) ? 1 : 0;
    std::size_t at = 1;
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    const __m128i carriage_return = _mm_set1_epi8('\r');
    while (at + 16 <= size) {
        __m128i counters = _mm_setzero_si128();
        for (int round = 0; round < 255 && at + 16 <= size; ++round, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at - 1));
            const __m128i feeds = _mm_cmpeq_epi8(bytes, line_feed);
            const __m128i returns = _mm_cmpeq_epi8(bytes, carriage_return);
            const __m128i paired = _mm_and_si128(feeds, _mm_cmpeq_epi8(before, carriage_return));
            // Each is 0 or -1 in every byte, and at most one of a byte's
            // three counts.
            counters =
                _mm_sub_epi8(counters, _mm_or_si128(returns, _mm_andnot_si128(paired, feeds)));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        ends += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; at < size; ++at) {
        ends += ends_here(at) ? 1 : 0;
    }
    return ends + (IsLineBreakByte(data[size - 1]) ? 0 : 1);
}

namespace {

LineList SplitOnThisThread(std::string owned_text, std::size_t line_count, WorkControl& control) {
    LineList lines(std::move(owned_text));
    const std::string_view text = lines.text();
    lines.Reserve(line_count);
    const double size = text.empty() ? 1.0 : static_cast<double>(text.size());
    ForEachLine(text, [&](std::string_view line) {
        lines.Add(Trim(line));
        if (lines.size() % kLinesPerProgressStep == 0) {
            control.Report(static_cast<double>(line.data() + line.size() - text.data()) / size);
        }
    });
    return lines;
}

}  // namespace

std::size_t CountNonBlankLines(std::string_view text) {
    std::size_t count = 0;
    ForEachLine(text, [&](std::string_view line) {
        // Most lines start with what trimming keeps: the loop ends at once.
        count += std::find_if_not(line.begin(), line.end(), IsTrimmedByte) != line.end();
    });
    return count;
}

std::vector<std::string_view> LineViewsOf(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(CountLines(text));
    ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::vector<std::string_view> TrimmedLineViewsOf(std::string_view text) {
    std::vector<std::string_view> lines = LineViewsOf(text);
    for (std::string_view& line : lines) {
        line = Trim(line);
    }
    return lines;
}

LineList SplitTrimmedLines(std::string text, WorkControl& control) {
    return SplitTrimmedLines(std::move(text), LineRuns(), control);
}

LineList SplitTrimmedLines(std::string text, LineRuns runs, WorkControl& control) {
    runs.CountLines(text);
    if (runs.size() == 1) {
        return SplitOnThisThread(std::move(text), runs.LineCount(), control);
    }
    LineList lines(std::move(text));
    const std::string_view whole = lines.text();
    lines.Reserve(runs.LineCount());
    const std::span<std::string_view> slots = lines.AddToFill(runs.LineCount());
    // The runs are of about one size, so the run on the caller's thread,
    // whose reports the control hears, tells how far all have come.
    runs.OnThreads(whole, [&](unsigned run, std::string_view text) {
        std::size_t at = runs.FirstLine(run);
        const double size = text.empty() ? 1.0 : static_cast<double>(text.size());
        // A run has a fraction of the lines: told in finer steps.
        const std::size_t step =
            std::max<std::size_t>(1, (runs.FirstLine(run + 1) - runs.FirstLine(run)) / 64);
        std::size_t until_report = step;
        ForEachLine(text, [&](std::string_view line) {
            slots[at++] = Trim(line);
            if (--until_report == 0) {
                until_report = step;
                control.Report(static_cast<double>(line.data() + line.size() - text.data()) / size);
            }
        });
    });
    control.Report(1.0);
    return lines;
}

}  // namespace quillfen
