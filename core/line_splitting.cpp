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

LineList SplitTrimmedLines(std::string owned_text, const ProgressCallback& progress) {
    LineList lines(std::move(owned_text));
    const std::string_view text = lines.text();
    lines.Reserve(CountLines(text));
    const double size = text.empty() ? 1.0 : static_cast<double>(text.size());
    ForEachLine(text, [&](std::string_view line) {
        lines.Add(Trim(line));
        if (progress && lines.size() % kLinesPerProgressStep == 0) {
            progress(static_cast<double>(line.data() + line.size() - text.data()) / size);
        }
    });
    return lines;
}

}  // namespace quillfen
