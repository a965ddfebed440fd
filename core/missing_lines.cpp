#include "core/missing_lines.h"

#include <string_view>
#include <unordered_set>

#include "core/trim.h"

namespace quillfen {

std::vector<std::string> FindMissingLines(const std::vector<std::string>& left,
                                          const std::vector<std::string>& right) {
    std::unordered_set<std::string_view> present;
    present.reserve(right.size());
    for (const std::string& entry : right) {
        present.insert(entry);
    }
    std::vector<std::string> missing;
    for (const std::string& entry : left) {
        const std::string_view line = Trim(entry);
        if (!line.empty() && !present.contains(line)) {
            missing.emplace_back(line);
        }
    }
    return missing;
}

}  // namespace quillfen
