#pragma once

#include <cstddef>

#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"

// The left lines that the right pane lacks, as entries for the result pane.
struct FoundMissingLines {
    quillfen::LineChunks entries;
    std::size_t count = 0;
};

FoundMissingLines FindMissingLinesOfSnapshots(const quillfen::PaneSnapshot& left,
                                              const quillfen::PaneSnapshot& right);
