#include "core/missing_lines.h"

#include <string_view>

#include "core/line_runs.h"
#include "core/line_set.h"
#include "core/line_splitting.h"
#include "core/text_line_table.h"
#include "core/threads.h"
#include "core/trim.h"

namespace quillfen {
namespace {

std::vector<std::string_view> JoinInOrder(std::vector<std::vector<std::string_view>> parts) {
    if (parts.size() == 1) {
        return std::move(parts[0]);
    }
    std::size_t total = 0;
    for (const auto& part : parts) {
        total += part.size();
    }
    std::vector<std::string_view> joined;
    joined.reserve(total);
    // Each part is given back once copied, so that the parts and the whole
    // are not all held at once.
    for (auto& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
        std::vector<std::string_view>().swap(part);
    }
    return joined;
}

// Each run's lacking lines of `left_text` into `parts`, one a run, from a
// table of `right_text`'s lines that is gone again on return.
void FindLackingLinesInParts(std::string_view left_text, std::string_view right_text,
                             unsigned threads, std::vector<std::vector<std::string_view>>& parts) {
    TextLineTable present(right_text, ProcessHashSeed());
    const std::vector<std::string_view> right_runs = CutIntoLineRuns(right_text, threads);
    const std::vector<std::string_view> left_runs = CutIntoLineRuns(left_text, threads);
    std::vector<std::size_t> right_lines(threads, 0);
    // One team of threads for the whole of it: the right text's lines
    // counted, the table made, the lines put in, the left text's lines looked
    // up, each step shared among the team.
    RunAsTeam(threads, [&](TeamThread& me) {
        const auto for_my_runs = [&](auto&& step) {
            for (unsigned run = me.index(); run < threads; run += me.count()) {
                step(run);
            }
        };
        for_my_runs([&](unsigned run) { right_lines[run] = CountLines(right_runs[run]); });
        if (!me.WaitForTheOthers()) {
            return;
        }
        if (me.index() == 0) {
            std::size_t lines = 0;
            for (const std::size_t count : right_lines) {
                lines += count;
            }
            present.MakeRoomFor(lines);
        }
        if (!me.WaitForTheOthers()) {
            return;
        }
        present.PrepareShare(me.index(), me.count());
        if (!me.WaitForTheOthers()) {
            return;
        }
        for_my_runs([&](unsigned run) { present.InsertLinesOf(right_runs[run]); });
        if (!me.WaitForTheOthers()) {
            return;
        }
        for_my_runs([&](unsigned run) { parts[run] = present.LackingLinesOf(left_runs[run]); });
    });
}

}  // namespace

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
    return JoinInOrder(std::move(parts));
}

std::vector<std::string_view> FindMissingLinesOfTexts(std::string_view left_text,
                                                      std::string_view right_text) {
    // About 30 bytes a line.
    constexpr std::size_t kParallelFromBytes = kParallelFrom * 30;
    return FindMissingLinesOfTextsOnThreads(
        left_text, right_text,
        left_text.size() + right_text.size() < kParallelFromBytes ? 1 : UsableThreads());
}

std::vector<std::string_view> FindMissingLinesOfTextsOnThreads(std::string_view left_text,
                                                               std::string_view right_text,
                                                               unsigned threads) {
    threads = std::max(threads, 1u);
    if (right_text.size() >= TextLineTable::kLargestText) {
        std::vector<std::string_view> left;
        std::vector<std::string_view> right;
        ForEachLine(left_text, [&](std::string_view line) { left.push_back(line); });
        ForEachLine(right_text, [&](std::string_view line) { right.push_back(Trim(line)); });
        return FindMissingLinesOnThreads(left, right, threads);
    }
    std::vector<std::vector<std::string_view>> parts(threads);
    FindLackingLinesInParts(left_text, right_text, threads, parts);
    // The table is gone by now: the parts are joined in the room it held.
    return JoinInOrder(std::move(parts));
}

}  // namespace quillfen
