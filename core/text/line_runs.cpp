/*
 * Cuts a text at line ends near equal shares, then counts each run's lines on its own thread and
 * sums the counts into first-line numbers.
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
        // Searching from the previous start at the earliest keeps the starts ascending when a line
        // spans several shares. "ab\ncd\n" in two runs: the search from 3 finds 5, so the second
        // run starts at 6, empty.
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

LineRuns::LineRuns(std::string_view text) {
    const std::vector<std::string_view> runs =
        CutIntoLineRuns(text, ThreadsFor(text.size(), kThreadsFromTextBytes));
    starts_.assign(runs.size() + 1, text.size());
    for (std::size_t run = 0; run < runs.size(); ++run) {
        starts_[run] = static_cast<std::size_t>(runs[run].data() - text.data());
    }
}

void LineRuns::CountLines(std::string_view text) {
    if (starts_.empty()) {
        *this = LineRuns(text);
    }
    if (counted()) {
        return;
    }
    first_lines_.assign(size() + 1, 0);
    // Each thread writes only its own slot, so no lock is needed.
    OnThreads(text, [&](unsigned run, std::string_view lines) {
        first_lines_[run + 1] = quillfen::CountLines(lines);
    });
    // Running sums: counts 3, 0, 2 become 0, 3, 3, 5, the last being the total.
    for (unsigned run = 0; run < size(); ++run) {
        first_lines_[run + 1] += first_lines_[run];
    }
}

}  // namespace quillfen
