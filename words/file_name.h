#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <filesystem>

// A file name is the bytes the system gave, not always UTF-8: a CP949 name
// from a Windows archive, a Latin-1 one. Such a name is carried in a QString
// without loss: its UTF-8 reads as UTF-8, and each byte that is no part of a
// UTF-8 character becomes the lone surrogate U+DC80..U+DCFF of its value,
// which no real text holds. FileNameBytes gives the same bytes back.
QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);

// How a file's name is shown, in messages, tooltips and what screen readers
// hear; nothing else shows one. The whole name: with the system's own
// separators (on Windows `\`, also where a chooser or a user gave `/`), and
// with each byte that is no part of a character shown as \xHH.
QString DisplayedFileName(const QString& name);

// The name alone, after the last separator of its folders (on Windows `\`
// and `/`), shown the same way.
QString DisplayedBaseName(const QString& name);

// The path of the file `name` names, for the core, and the name of a path the
// core gives back. On Windows, whose names are UTF-16, they are the same
// characters, and no bytes are kept.
std::filesystem::path FilePath(const QString& name);
QString FileNameOf(const std::filesystem::path& path);

// What messages call standard input, output or error (descriptor 0, 1 or 2)
// where a file's name stands, in the user's language, as a path for the
// core's errors.
std::filesystem::path StandardStreamName(int descriptor);

// The program's arguments as the system gave them, each spelled as a file
// name is, since any of them may be one: the bytes of argv, and on Windows
// its command line in UTF-16 (argv is in the ANSI code page, which has no
// room for most names). Once the application object is made.
QStringList ProgramArguments(int argc, char* argv[]);

// The name of the local file that `url` names, as a drop carries it.
QString FileNameOfUrl(const QUrl& url);
