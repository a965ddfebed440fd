#include "core/line_splitting.h"

#include "core/trim.h"

namespace quillfen {
namespace {

constexpr std::size_t kLinesPerProgressStep = 1 << 16;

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
    return Split(std::move(text), line_count, progress, Trim);
}

}  // namespace quillfen
