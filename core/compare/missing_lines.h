#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/compare/case_folding.h"
#include "core/compare/line_keys.h"
#include "core/compare/line_table.h"
#include "core/compare/ordered_search.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/work_control.h"

namespace quillfen {

// Which of a left list's lines, trimmed and not blank, a comparison gives,
// always in the left list's order.
struct LineSelection {
    // Those that the right list lacks (the missing lines), or those that it
    // holds (the common lines).
    Membership lines = Membership::kLacking;
    // Each as often as the left list has it, or only once, at its first place.
    bool once = false;
    // Whether letters that differ only in case count as the same.
    LetterCase letter_case = LetterCase::kCounts;
};

// Every entry of `left`, trimmed, that is not empty and has no entry in `right`
// equal to it byte for byte, in the order of `left`; an entry that occurs
// several times in `left` is listed as often. `right` is compared as it
// stands, untrimmed. Costs one pass over each list, shared among the
// processors the process may use for long lists. The results view into the
// texts of `left`.
std::vector<std::string_view> FindMissingLines(std::span<const std::string_view> left,
                                               std::span<const std::string_view> right);

// The same on exactly `threads` threads, however short the lists.
std::vector<std::string_view> FindMissingLinesOnThreads(std::span<const std::string_view> left,
                                                        std::span<const std::string_view> right,
                                                        unsigned threads);

// The lines of `left` that `selection` asks for, `right` compared as
// FindMissingLines compares it, on exactly `threads` threads.
std::vector<std::string_view> SelectLinesOnThreads(std::span<const std::string_view> left,
                                                   std::span<const std::string_view> right,
                                                   const LineSelection& selection,
                                                   unsigned threads);

// The same for two pane snapshots, read where their chunks hold the entries:
// the results view into `left`'s chunks, which `left` keeps alive. Once
// `control` is to stop, the threads stop within a run of entries each and
// WorkStopped is thrown.
std::vector<std::string_view> FindMissingEntries(
    const PaneSnapshot& left, const PaneSnapshot& right,
    const WorkControl& control = WorkControl::Unwatched());

// The same on exactly `threads` threads, however short the lists.
std::vector<std::string_view> FindMissingEntriesOnThreads(
    const PaneSnapshot& left, const PaneSnapshot& right, unsigned threads,
    const WorkControl& control = WorkControl::Unwatched());

// A right pane's snapshot made ready to be searched for the entries of left
// snapshots, and kept: built once, then searched as often as asked, each
// search giving what FindMissingEntries gives for the same two snapshots.
class RightEntryTable {
  public:
    // Built on `threads` threads; throws WorkStopped once `control` is to stop,
    // and std::length_error for more entries than it can tell apart.
    RightEntryTable(PaneSnapshot right, unsigned threads,
                    const WorkControl& control = WorkControl::Unwatched());
    RightEntryTable(const RightEntryTable&) = delete;
    RightEntryTable& operator=(const RightEntryTable&) = delete;

    // The snapshot it was made of.
    const PaneSnapshot& right() const { return right_; }

    // The entries of `left`, trimmed, that are not empty and that the right
    // snapshot lacks, as FindMissingEntries finds them, on `threads` threads;
    // threads may search at once.
    std::vector<std::string_view> MissingEntriesOf(
        const PaneSnapshot& left, unsigned threads,
        const WorkControl& control = WorkControl::Unwatched()) const;

  private:
    PaneSnapshot right_;
    LineTable<EntryKeys> table_;
};

// The same for two texts, as SplitTrimmedLines would cut them into lists,
// without cutting them: the lines of `left_text` that `right_text` lacks, as
// views into `left_text`. A right text too long for TextLineKeys is cut into
// a list after all.
std::vector<std::string_view> FindMissingLinesOfTexts(std::string_view left_text,
                                                      std::string_view right_text);

// The same on exactly `threads` threads, however short the texts.
std::vector<std::string_view> FindMissingLinesOfTextsOnThreads(std::string_view left_text,
                                                               std::string_view right_text,
                                                               unsigned threads);

// The lines of `left_text` that `selection` asks for, `right_text` read as
// FindMissingLinesOfTexts reads it, on exactly `threads` threads.
std::vector<std::string_view> SelectLinesOfTextsOnThreads(std::string_view left_text,
                                                          std::string_view right_text,
                                                          const LineSelection& selection,
                                                          unsigned threads);

// A right text made ready to be searched for the lines of a left text, so
// that it can be made ready while the left text is still being read; it gives
// what SelectLinesOfTextsOnThreads gives.
class RightTextLines {
  public:
    // Built on `threads` threads, for `selection`; `right_text` must outlive
    // this.
    RightTextLines(std::string_view right_text, unsigned threads,
                   const LineSelection& selection = {});

    // The lines of `left_text` that the selection asks for, as views into
    // `left_text`, found on the same threads. Uses the table up.
    std::vector<std::string_view> LinesOf(std::string_view left_text) &&;

    // The same lines, found on `threads` threads, handed to `sink` as they
    // are found, in order, a batch at a time (see SendFoundInOrder): no list
    // of them is kept, but for a selection of each line once, which needs
    // them all first. Uses the table up, and gives its room back before
    // returning.
    void SendLinesOf(std::string_view left_text, unsigned threads, LineSink& sink) &&;

  private:
    std::string_view right_text_;
    unsigned threads_;
    LineSelection selection_;
    // Empty for a right text too long for the table, which is then cut into a
    // list when searched.
    std::optional<LineTable<TextLineKeys>> table_;
};

}  // namespace quillfen
