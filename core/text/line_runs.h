#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/system/threads.h"

namespace quillfen {

// `text` cut into `count` runs of about equal size for as many threads, each
// run made of whole lines: every run but the first starts right after a line
// end (CR LF is never cut apart). Runs may be empty; together they are the
// whole text, in order.
std::vector<std::string_view> CutIntoLineRuns(std::string_view text, unsigned count);

// The one cut of a text into runs of whole lines (see CutIntoLineRuns), one
// a thread, that the passes over a loaded text share: the check of its
// UTF-8, the count of its lines with NUL bytes (where they were not made on
// the pieces of its file as they were read), and its split into lines,
// which puts each run's lines in place from the number of its first line.
// Kept as offsets, so that it stays true of the text when the string that
// holds the text moves.
class LineRuns {
  public:
    // Not cut yet: CountLines cuts first.
    LineRuns() = default;
    // `text` cut into as many runs as a text of its size gets threads
    // (ThreadsFor, kThreadsFromTextBytes); their lines are not counted yet.
    explicit LineRuns(std::string_view text);

    unsigned size() const {
        return starts_.empty() ? 0 : static_cast<unsigned>(starts_.size() - 1);
    }
    std::string_view Run(std::string_view text, unsigned run) const {
        return text.substr(starts_[run], starts_[run + 1] - starts_[run]);
    }

    // Runs `work(run, lines)` for every run, each on a thread of its own, the
    // last on the caller's (see RunOnThreads).
    template <typename Work>
    void OnThreads(std::string_view text, Work&& work) const {
        RunOnThreads(size(), [&](unsigned run) { work(run, Run(text, run)); });
    }

    // Counts the lines of every run on its thread (see CountLines), once:
    // the count is kept. Runs not cut yet are cut first.
    void CountLines(std::string_view text);
    bool counted() const { return !first_lines_.empty(); }
    // Once counted: the number of the first line of `run`, and of lines in all.
    std::size_t FirstLine(unsigned run) const { return first_lines_[run]; }
    std::size_t LineCount() const { return first_lines_.back(); }

  private:
    // Where each run starts, and last where the text ends; empty until cut.
    std::vector<std::size_t> starts_;
    // Empty until counted.
    std::vector<std::size_t> first_lines_;
};

}  // namespace quillfen
