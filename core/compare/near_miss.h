#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/compare/near_miss_differences.h"
#include "core/compare/near_miss_loose_form.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/work_control.h"

namespace quillfen {

class TextEntries;

// A missing line that the right list holds in another form: the first such
// right entry and what tells the two apart.
struct NearMiss {
    std::size_t right_index = 0;
    std::vector<Difference> differences;
};

// For each of `missing` (lines that `right` does not hold exactly), the first
// entry of `right` with the same loose form, and the differences; nothing
// for a line without one. When both are not empty, indexes the loose forms
// of `missing`, then scans `right` once, looking each entry's loose form up
// there, on `threads` threads. Once `control` is to stop, it stops soon,
// throwing WorkStopped.
std::vector<std::optional<NearMiss>> FindNearMisses(
    std::span<const std::string_view> right, std::span<const std::string_view> missing,
    unsigned threads = 1, const WorkControl& control = WorkControl::Unwatched());

// The same with `right` read where a pane snapshot's chunks hold it.
std::vector<std::optional<NearMiss>> FindNearMisses(
    const PaneSnapshot& right, std::span<const std::string_view> missing, unsigned threads = 1,
    const WorkControl& control = WorkControl::Unwatched());

// The same with `right` read where a text holds it.
std::vector<std::optional<NearMiss>> FindNearMisses(
    const TextEntries& right, std::span<const std::string_view> missing, unsigned threads = 1,
    const WorkControl& control = WorkControl::Unwatched());

}  // namespace quillfen
