#include "core/line_splitting.h"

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
    const std::string_view all = lines.text();
    // Runs of whole lines, one a thread: each starts right after a line end.
    std::vector<std::size_t> starts(threads + 1, all.size());
    starts[0] = 0;
    for (unsigned run = 1; run < threads; ++run) {
        std::size_t at = FindLineBreak(all, std::max(starts[run - 1], run * all.size() / threads));
        if (at < all.size()) {
            at += all[at] == '\r' && at + 1 < all.size() && all[at + 1] == '\n' ? 2 : 1;
        }
        starts[run] = at;
    }
    const auto run_text = [&](unsigned run) {
        return all.substr(starts[run], starts[run + 1] - starts[run]);
    };
    std::vector<std::size_t> firsts(threads + 1, 0);
    RunOnThreads(threads, [&](unsigned run) { firsts[run + 1] = CountLines(run_text(run)); });
    for (unsigned run = 0; run < threads; ++run) {
        firsts[run + 1] += firsts[run];
    }
    lines.Reserve(firsts[threads]);
    const std::span<std::string_view> slots = lines.AddToFill(firsts[threads]);
    RunOnThreads(threads, [&](unsigned run) {
        std::size_t at = firsts[run];
        ForEachLine(run_text(run), [&](std::string_view line) { slots[at++] = Trim(line); });
    });
    if (progress) {
        progress(1.0);
    }
    return lines;
}

}  // namespace quillfen
