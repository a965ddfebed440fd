#include "core/missing_lines.h"

#include <string_view>

#include "core/line_set.h"
#include "core/trim.h"

namespace quillfen {

std::vector<std::string_view> FindMissingLines(std::span<const std::string_view> left,
                                               std::span<const std::string_view> right) {
    std::vector<std::string_view> candidates;
    candidates.reserve(left.size());
    for (const std::string_view entry : left) {
        const std::string_view line = Trim(entry);
        if (!line.empty()) {
            candidates.push_back(line);
        }
    }
    return LineSet(right).Lacking(candidates);
}

}  // namespace quillfen
