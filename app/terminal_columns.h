#pragma once

#include <QString>

// How many terminal columns `text` takes: two for each wide character (Hangul,
// Hanja, full-width forms), none for a combining mark, one for the rest.
int TerminalColumns(const QString& text);

// `text` with each line that is wider than `columns` wrapped at spaces. A
// line's continuation lines (those indented to where its text after a gap of
// two spaces starts, as help lists options) are joined to it first, and its
// wrapped parts are indented the same way.
QString WrapToColumns(const QString& text, int columns);
