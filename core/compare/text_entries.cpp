/*
 * Indexes the lines of a text in two passes over the same runs: the first counts lines, which
 * gives each run its first number, the second notes where every 64th line starts. At walks on from
 * such a start.
 */
#include "core/compare/text_entries.h"

#include <algorithm>

#include "core/system/threads.h"
#include "core/text/line_runs.h"

namespace quillfen {

TextEntries::TextEntries(std::string_view text, unsigned runs)
    : text_(text), runs_(CutIntoLineRuns(text, std::max(runs, 1u))) {
    const auto threads = static_cast<unsigned>(runs_.size());
    std::vector<std::size_t> counts(runs_.size());
    RunOnThreads(threads, [&](unsigned run) { counts[run] = CountLines(runs_[run]); });
    first_lines_.assign(runs_.size() + 1, 0);
    for (std::size_t run = 0; run < runs_.size(); ++run) {
        first_lines_[run + 1] = first_lines_[run] + counts[run];
    }
    starts_.assign((size() + kStep - 1) / kStep, 0);
    RunOnThreads(threads, [&](unsigned run) {
        // Line numbers differ between runs, so no two threads write the same element.
        std::size_t index = first_lines_[run];
        ForEachLine(runs_[run], [&](std::string_view line) {
            if (index % kStep == 0) {
                starts_[index / kStep] = static_cast<std::size_t>(line.data() - text_.data());
            }
            ++index;
        });
    });
}

// `index` must be below size(); 130 reads the third start and skips two line ends.
std::string_view TextEntries::At(std::size_t index) const {
    std::size_t at = starts_[index / kStep];
    for (std::size_t skipped = index % kStep; skipped > 0; --skipped) {
        at = PastLineEnd(text_, FindLineBreak(text_, at));
    }
    return Trim(text_.substr(at, FindLineBreak(text_, at) - at));
}

}  // namespace quillfen
