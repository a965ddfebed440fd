/*
 * Jumps to each even share of the text, then moves the cut on past the next line end.
 */
#include "core/text/line_runs.h"

#include <algorithm>

#include "core/text/line_splitting.h"

namespace quillfen {

std::vector<std::string_view> CutIntoLineRuns(std::string_view text, unsigned count) {
    count = std::max(count, 1u);
    std::vector<std::size_t> starts(count + 1, text.size());
    starts[0] = 0;
    for (unsigned run = 1; run < count; ++run) {
        // Searching from no earlier than the previous start keeps the starts in order when a line
        // spans several shares: 11 bytes whose only LF is at 8, with count 4, give 0, 9, 11, 11.
        std::size_t at = FindLineBreak(text, std::max(starts[run - 1], run * text.size() / count));
        starts[run] = at < text.size() ? PastLineEnd(text, at) : at;
    }
    std::vector<std::string_view> runs;
    runs.reserve(count);
    for (unsigned run = 0; run < count; ++run) {
        runs.push_back(text.substr(starts[run], starts[run + 1] - starts[run]));
    }
    return runs;
}

}  // namespace quillfen
