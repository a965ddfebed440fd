#pragma once

#include <cstddef>
#include <map>

#include "core/pane/pane_snapshot.h"
#include "ui/result_marks.h"

namespace quillfen {
class WorkControl;
}  // namespace quillfen

// The marks for the result lines that the right pane holds in another form,
// or that only look blank.
struct NearMissMarks {
    std::map<std::size_t, ResultMarks::Mark> marks;
    // Of them, those the right pane holds in another form.
    std::size_t near_misses = 0;
};

NearMissMarks FindNearMissMarks(const quillfen::PaneSnapshot& result,
                                const quillfen::PaneSnapshot& right,
                                quillfen::WorkControl& control);
