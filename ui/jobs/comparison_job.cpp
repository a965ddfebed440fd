/*
 * Finds the left pane's lines that the right pane lacks, either straight from two snapshots or
 * through a table of the right entries made beforehand, which several comparisons can share. Both
 * ways end in ResultOf, which turns the views found into chunks for the result pane, together with
 * their count.
 */
#include "ui/jobs/comparison_job.h"

#include <memory>

#include "core/compare/missing_lines.h"
#include "core/system/threads.h"

namespace {

FoundMissingLines ResultOf(std::vector<std::string_view> missing,
                           const quillfen::PaneSnapshot& left) {
    // Taken before the vector is moved from below, as its size can't be relied on after that.
    const std::size_t count = missing.size();
    // The result lines stay views into the left pane's lines, which the
    // result pane then keeps alive.
    return {quillfen::EntryChunksViewing(std::move(missing),
                                         std::make_shared<quillfen::PaneSnapshot>(left)),
            count};
}

}  // namespace

FoundMissingLines FindMissingLinesOfSnapshots(const quillfen::PaneSnapshot& left,
                                              const quillfen::PaneSnapshot& right,
                                              const quillfen::WorkControl& control) {
    return ResultOf(quillfen::FindMissingEntries(left, right, control), left);
}

FoundMissingLines FindMissingLinesInTable(const quillfen::PaneSnapshot& left,
                                          const quillfen::RightEntryTable& right,
                                          const quillfen::WorkControl& control) {
    // Sized by both panes together: 10 left and 5000 right entries ask for threads as 5010
    // entries.
    const unsigned threads =
        quillfen::ThreadsFor(left.Count() + right.right().Count(), quillfen::kThreadsFromEntries);
    return ResultOf(right.MissingEntriesOf(left, threads, control), left);
}

std::shared_ptr<const quillfen::RightEntryTable> MakeRightEntryTable(
    const quillfen::PaneSnapshot& right, const quillfen::WorkControl& control) {
    return std::make_shared<const quillfen::RightEntryTable>(
        right, quillfen::ThreadsFor(right.Count(), quillfen::kThreadsFromEntries), control);
}
