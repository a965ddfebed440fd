#include "core/missing_lines.h"

#include <string_view>

#include "core/line_set.h"
#include "core/threads.h"
#include "core/trim.h"

namespace quillfen {

std::vector<std::string_view> FindMissingLines(std::span<const std::string_view> left,
                                               std::span<const std::string_view> right) {
    return FindMissingLinesOnThreads(
        left, right, left.size() + right.size() < kParallelFrom ? 1 : UsableThreads());
}

std::vector<std::string_view> FindMissingLinesOnThreads(std::span<const std::string_view> left,
                                                        std::span<const std::string_view> right,
                                                        unsigned threads) {
    threads = std::max(threads, 1u);
    const LineSet present(right, ProcessHashSeed(), threads);
    // Each thread takes a run of the left list, in order, and the runs'
    // results are joined in order.
    std::vector<std::vector<std::string_view>> parts(threads);
    const std::size_t per_thread = (left.size() + threads - 1) / threads;
    RunOnThreads(threads, [&](unsigned thread) {
        const std::size_t begin = std::min(left.size(), thread * per_thread);
        const std::size_t end = std::min(left.size(), begin + per_thread);
        std::vector<std::string_view> candidates;
        candidates.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view line = Trim(left[i]);
            if (!line.empty()) {
                candidates.push_back(line);
            }
        }
        parts[thread] = present.Lacking(candidates);
    });
    if (threads == 1) {
        return std::move(parts[0]);
    }
    std::size_t total = 0;
    for (const auto& part : parts) {
        total += part.size();
    }
    std::vector<std::string_view> missing;
    missing.reserve(total);
    for (const auto& part : parts) {
        missing.insert(missing.end(), part.begin(), part.end());
    }
    return missing;
}

}  // namespace quillfen
