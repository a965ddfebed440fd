#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace quillfen {

// Every entry of `left`, trimmed, that is not empty and has no entry in `right`
// equal to it byte for byte, in the order of `left`; an entry that occurs
// several times in `left` is listed as often. `right` is compared as it
// stands, untrimmed. Costs one pass over each list, shared among the
// processors the process may use for long lists. The results view into the
// texts of `left`.
std::vector<std::string_view> FindMissingLines(std::span<const std::string_view> left,
                                               std::span<const std::string_view> right);

// The same on exactly `threads` threads, however short the lists.
std::vector<std::string_view> FindMissingLinesOnThreads(std::span<const std::string_view> left,
                                                        std::span<const std::string_view> right,
                                                        unsigned threads);

}  // namespace quillfen
