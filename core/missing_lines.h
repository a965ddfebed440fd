#pragma once

#include <string>
#include <vector>

namespace quillfen {

// Every entry of `left`, trimmed, that is not empty and has no entry in `right`
// equal to it byte for byte, in the order of `left`; an entry that occurs
// several times in `left` is listed as often. `right` is compared as it
// stands, untrimmed. Costs one pass over each list.
std::vector<std::string> FindMissingLines(const std::vector<std::string>& left,
                                          const std::vector<std::string>& right);

}  // namespace quillfen
