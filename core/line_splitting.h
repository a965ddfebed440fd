#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/line_list.h"
#include "core/progress.h"

namespace quillfen {

// Calls `visit(line)` for every line of `text`, in order. CR LF, a lone LF and
// a lone CR each end a line; a last line without a line end is a line too; an
// empty text has no lines. The line ends are not part of the lines.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
    std::size_t begin = 0;
    std::size_t at = 0;
    const std::size_t size = text.size();
    while (at < size) {
        const char byte = text[at];
        if (byte != '\n' && byte != '\r') {
            ++at;
            continue;
        }
        visit(text.substr(begin, at - begin));
        at += (byte == '\r' && at + 1 < size && text[at + 1] == '\n') ? 2 : 1;
        begin = at;
    }
    if (begin < size) {
        visit(text.substr(begin));
    }
}

// The lines of `text` (as ForEachLine splits it), each trimmed, as views into
// the text, which the list keeps; blank lines stay as empty entries.
// `progress`, when given, hears the share of the text split so far now and
// then.
LineList SplitTrimmedLines(std::string text, const ProgressCallback& progress = {});

}  // namespace quillfen
