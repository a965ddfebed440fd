#pragma once

#include <QString>
#include <QStringList>

// The options that Qt itself takes when the window starts (-style fusion,
// -platform wayland, -reverse, …), in a single or a double dash, their value
// after a space or an "=".

// `arguments` without Qt's options and their values, for our own parser;
// the window's application object takes them from the untouched list.
QStringList WithoutQtOptions(const QStringList& arguments);

// Qt's options as --help-all lists them, after ours.
QString QtOptionsHelp();
