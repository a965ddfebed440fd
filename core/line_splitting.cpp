/*
 * Cuts a text into a list of line views, as they stand or trimmed, with the list keeping the text.
 * Short texts take one sequential pass through Split; long ones, when several threads are usable,
 * are counted run by run and then filled in parallel. Counting and filling both go through
 * ForEachLine, so they agree on where lines lie.
 */
#include "core/line_splitting.h"

#include "core/line_runs.h"
#include "core/threads.h"
#include "core/trim.h"

namespace quillfen {
namespace {

constexpr std::size_t kLinesPerProgressStep = 1 << 16;
// Texts this long are split on every usable processor.
constexpr std::size_t kSplitOnThreadsFrom = std::size_t{4} << 20;

}  // namespace

std::size_t CountLines(std::string_view text) {
    std::size_t count = 0;
    ForEachLine(text, [&](std::string_view) { ++count; });
    return count;
}

namespace {

template <typename Shape>
LineList Split(std::string owned_text, std::optional<std::size_t> line_count,
               const ProgressCallback& progress, Shape&& shape) {
    LineList lines(std::move(owned_text));
    // Views are taken only after the move, from the list's own text: moving a short string can
    // relocate its characters.
    const std::string_view text = lines.text();
    lines.Reserve(line_count ? *line_count : CountLines(text));
    const double size = text.empty() ? 1.0 : static_cast<double>(text.size());
    ForEachLine(text, [&](std::string_view line) {
        lines.Add(shape(line));
        if (progress && lines.size() % kLinesPerProgressStep == 0) {
            progress(static_cast<double>(line.data() + line.size() - text.data()) / size);
        }
    });
    return lines;
}

}  // namespace

LineList SplitLines(std::string text) {
    return Split(std::move(text), std::nullopt, {}, [](std::string_view line) { return line; });
}

LineList SplitTrimmedLines(std::string text, std::optional<std::size_t> line_count,
                           const ProgressCallback& progress) {
    const unsigned threads = text.size() >= kSplitOnThreadsFrom ? UsableThreads() : 1;
    if (threads == 1) {
        return Split(std::move(text), line_count, progress, Trim);
    }
    LineList lines(std::move(text));
    const std::vector<std::string_view> runs = CutIntoLineRuns(lines.text(), threads);
    std::vector<std::size_t> firsts(threads + 1, 0);
    RunOnThreads(threads, [&](unsigned run) { firsts[run + 1] = CountLines(runs[run]); });
    for (unsigned run = 0; run < threads; ++run) {
        // Running totals turn counts into starting slots: runs of 3, 5 and 2 lines give 0, 3, 8,
        // 10, so the second run fills slots 3 to 7 and the last entry is the total.
        firsts[run + 1] += firsts[run];
    }
    lines.Reserve(firsts[threads]);
    const std::span<std::string_view> slots = lines.AddToFill(firsts[threads]);
    RunOnThreads(threads, [&](unsigned run) {
        // Each run writes only its own range of slots, so the threads need no lock and the lines
        // keep their order.
        std::size_t at = firsts[run];
        ForEachLine(runs[run], [&](std::string_view line) { slots[at++] = Trim(line); });
    });
    if (progress) {
        progress(1.0);
    }
    return lines;
}

}  // namespace quillfen
