#include "core/missing_lines.h"

#include <string_view>

#include "core/line_set.h"
#include "core/trim.h"

namespace quillfen {

std::vector<std::string_view> FindMissingLines(std::span<const std::string_view> left,
                                               std::span<const std::string_view> right) {
    const LineSet present(right);
    std::vector<std::string_view> missing;
    std::string_view batch[LineSet::kBatch];
    for (std::size_t start = 0; start < left.size(); start += LineSet::kBatch) {
        std::size_t count = 0;
        for (std::size_t i = start; i < std::min(start + LineSet::kBatch, left.size()); ++i) {
            const std::string_view line = Trim(left[i]);
            if (!line.empty()) {
                batch[count++] = line;
            }
        }
        present.ForEachContains(std::span(batch, count), [&](std::size_t index, bool contained) {
            if (!contained) {
                missing.push_back(batch[index]);
            }
        });
    }
    return missing;
}

}  // namespace quillfen
