#include "ui/jobs/comparison_job.h"

#include "core/compare/missing_lines.h"

FoundMissingLines FindMissingLinesOfSnapshots(const quillfen::PaneSnapshot& left,
                                              const quillfen::PaneSnapshot& right) {
    const std::vector<std::string_view> missing =
        quillfen::FindMissingLines(left.Entries(), right.Entries());
    return {quillfen::EntryChunksOfCopies(missing), missing.size()};
}
