#include "ui/jobs/comparison_job.h"

#include <memory>

#include "core/compare/missing_lines.h"

FoundMissingLines FindMissingLinesOfSnapshots(const quillfen::PaneSnapshot& left,
                                              const quillfen::PaneSnapshot& right,
                                              const quillfen::WorkControl& control) {
    std::vector<std::string_view> missing = quillfen::FindMissingEntries(left, right, control);
    const std::size_t count = missing.size();
    // The result lines stay views into the left pane's lines, which the
    // result pane then keeps alive.
    return {quillfen::EntryChunksViewing(std::move(missing),
                                         std::make_shared<quillfen::PaneSnapshot>(left)),
            count};
}
