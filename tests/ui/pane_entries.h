#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "tests/support/line_views.h"
#include "ui/pane_list.h"

// The entries of `pane`, as strings a test can compare.
inline std::vector<std::string> PaneEntries(const QPlainTextEdit& pane) {
    return quillfen::StringsOf(ReadPaneLines(pane));
}
