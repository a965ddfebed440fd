#pragma once

#include <cstdio>
#include <string_view>

namespace quillfen {

// The descriptors of the standard streams.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Opens the null device on each of descriptors 0, 1 and 2 that is closed,
// before anything else can open a file and be given one of them by mistake
// (Qt's event descriptor taking the place of standard output, say). It is
// opened for the other direction, as careful Unix tools do, so that reading a
// closed standard input or writing a closed standard output still fails with
// a clear error instead of going nowhere. Nothing to do on Windows, where a
// closed stream is no descriptor that a file could take.
void OpenClosedStandardDescriptors();

// A closed pipe becomes a write that fails, to check for, not a signal that
// ends the process.
void IgnoreBrokenPipes();

// What ends the lines this program writes to standard output and standard
// error: "\n", and on Windows "\r\n", as its programs write.
std::string_view NativeLineEnd();

// Writes the UTF-8 `text`, whose lines end in "\n", to the C library's
// `stream` (standard output or error), whose error state tells how it went:
// as it is on Linux; on Windows in UTF-16 to a console, and to a file or a
// pipe with its lines ended by "\r\n".
void WriteTextToStream(std::FILE* stream, std::string_view text);

}  // namespace quillfen
