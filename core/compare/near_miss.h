#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/pane/pane_snapshot.h"

namespace quillfen {

// A missing line that the right list holds in another form: the first such
// right entry and what tells the two apart, in words for the user, each with
// the code points involved and their Unicode names.
struct NearMiss {
    std::size_t right_index = 0;
    std::vector<std::string> differences;
};

// The form in which two lines count as the same line in another form: ICU's
// NFKC with case folding (which also drops default-ignorable characters such
// as U+200B and U+FEFF), every run of white space made one space and trimmed,
// and dash, minus and quote variants made '-', ' and ". Nothing looser.
std::string LooseForm(std::string_view line);

// For each of `missing` (lines that `right` does not hold exactly), the first
// entry of `right` with the same loose form, and the differences; nothing
// for a line without one. Builds its index of `right` only when there is
// something to look up, on `threads` threads. Once `stop` is requested it
// stops soon, giving an answer that means nothing.
std::vector<std::optional<NearMiss>> FindNearMisses(std::span<const std::string_view> right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads = 1,
                                                    const std::stop_token& stop = {});

// The same with `right` read where a pane snapshot's chunks hold it.
std::vector<std::optional<NearMiss>> FindNearMisses(const PaneSnapshot& right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads = 1,
                                                    const std::stop_token& stop = {});

// What a line that looks blank holds ("U+00A0 NO-BREAK SPACE, …"), or nothing
// when it shows something: only white space and invisible characters.
std::optional<std::string> DescribeLooksBlank(std::string_view line);

// How `left` and `right`, two lines of the same loose form, differ: at most
// a few differences, most telling first.
std::vector<std::string> DescribeDifferences(std::string_view left, std::string_view right);

}  // namespace quillfen
