#pragma once

#include <string_view>
#include <vector>

namespace quillfen {

// `text` cut into `count` runs of about equal size for as many threads, each
// run made of whole lines: every run but the first starts right after a line
// end (CR LF is never cut apart). Runs may be empty; together they are the
// whole text, in order.
std::vector<std::string_view> CutIntoLineRuns(std::string_view text, unsigned count);

}  // namespace quillfen
