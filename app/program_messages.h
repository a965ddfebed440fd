#pragma once

#include <QString>
#include <cstdio>

// Writes `text` to `stream`, standard output or error, as the system wants
// it there (see WriteTextToStream); the stream's error state tells how it
// went.
void PrintText(std::FILE* stream, const QString& text);

// Writes "quillfen: ", `message` and a line end to standard error, as every
// message of the programs there is written.
void PrintError(const QString& message);
