#pragma once

#include <span>
#include <string_view>

#include "core/line_list.h"
#include "core/progress.h"

class QPlainTextEdit;

// A pane's list is its text box's lines: an empty text holds no entry, every
// line end (a paragraph end or a soft line break, U+2028) ends an entry, and a
// last line without a line end is an entry too. A line wrapped at the pane's
// width stays one entry. Entries are read back exactly as they stand.

// The entries of `pane`, in UTF-8.
quillfen::LineList ReadPaneLines(const QPlainTextEdit& pane);

// Appends each of `lines` as an entry followed by a line end, below what the
// pane holds (a line end goes first when its text does not end with one).
// Inserts in large pieces and tells `progress` the share done after each.
void AppendPaneLines(QPlainTextEdit& pane, std::span<const std::string_view> lines,
                     const quillfen::ProgressCallback& progress = {});

// Replaces everything in `pane` by `lines`, each followed by a line end, in
// pieces as AppendPaneLines puts them in.
void ReplacePaneLines(QPlainTextEdit& pane, std::span<const std::string_view> lines,
                      const quillfen::ProgressCallback& progress = {});
