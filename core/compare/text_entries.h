#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/pane/pane_snapshot.h"
#include "core/text/line_splitting.h"
#include "core/text/trim.h"

namespace quillfen {

// The lines of a text as a list of entries (see entry_lists.h): each trimmed,
// blank ones included, numbered as TrimmedLineViewsOf would number them, but
// read where they lie, with no list of them made. An entry is found by its
// number from where every 64th line starts. The text must outlive this.
class TextEntries {
  public:
    // Cut into `runs` runs, counted on as many threads.
    TextEntries(std::string_view text, unsigned runs);

    std::size_t size() const { return first_lines_.back(); }
    bool empty() const { return size() == 0; }
    std::string_view At(std::size_t index) const;
    // The runs are shared out among `count` threads, whole.
    template <typename Visit>
    void ForEachOfShare(unsigned share, unsigned count, Visit&& visit) const {
        const std::size_t end = runs_.size() * (share + 1) / count;
        for (std::size_t run = runs_.size() * share / count; run < end; ++run) {
            std::size_t index = first_lines_[run];
            ForEachLine(runs_[run], [&](std::string_view line) {
                visit(Trim(line), PaneSnapshot::Place{0, index, index});
                ++index;
            });
        }
    }

  private:
    static constexpr std::size_t kStep = 64;
    std::string_view text_;
    std::vector<std::string_view> runs_;
    // The number of each run's first line, and last the number of lines.
    std::vector<std::size_t> first_lines_;
    // Where lines 0, kStep, 2 kStep... start.
    std::vector<std::size_t> starts_;
};

}  // namespace quillfen
