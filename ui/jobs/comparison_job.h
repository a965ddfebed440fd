#pragma once

#include <cstddef>

#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/work_control.h"

// The left lines that the right pane lacks, as entries for the result pane.
struct FoundMissingLines {
    quillfen::LineChunks entries;
    std::size_t count = 0;
};

// Throws WorkStopped soon once `control` is to stop (see FindMissingEntries).
FoundMissingLines FindMissingLinesOfSnapshots(const quillfen::PaneSnapshot& left,
                                              const quillfen::PaneSnapshot& right,
                                              const quillfen::WorkControl& control);
