#pragma once

#include <string>
#include <vector>

#include "core/pane/pane_snapshot.h"
#include "tests/support/line_views.h"
#include "ui/pane/list_pane.h"

// The entries of `pane`, as strings a test can compare.
inline std::vector<std::string> PaneEntries(const ListPane& pane) {
    return quillfen::StringsOf(quillfen::PaneSnapshot(pane.list()).Entries());
}
