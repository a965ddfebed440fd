#pragma once

#include <cstddef>
#include <memory>

#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/work_control.h"

namespace quillfen {
class RightEntryTable;
}  // namespace quillfen

// The left lines that the right pane lacks, as entries for the result pane.
struct FoundMissingLines {
    quillfen::LineChunks entries;
    std::size_t count = 0;
};

// Throws WorkStopped soon once `control` is to stop (see FindMissingEntries).
FoundMissingLines FindMissingLinesOfSnapshots(const quillfen::PaneSnapshot& left,
                                              const quillfen::PaneSnapshot& right,
                                              const quillfen::WorkControl& control);

// The same, the right pane's entries searched in the table kept of them.
FoundMissingLines FindMissingLinesInTable(const quillfen::PaneSnapshot& left,
                                          const quillfen::RightEntryTable& right,
                                          const quillfen::WorkControl& control);

// The table of `right`'s entries that the next comparisons search while the
// right pane stays as it is. Throws WorkStopped soon once `control` is to
// stop.
std::shared_ptr<const quillfen::RightEntryTable> MakeRightEntryTable(
    const quillfen::PaneSnapshot& right, const quillfen::WorkControl& control);
