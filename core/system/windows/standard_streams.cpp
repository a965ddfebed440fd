#include "core/system/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "core/system/file_error.h"
#include "core/system/windows/console.h"

namespace quillfen {

void OpenClosedStandardDescriptors() {}

// Windows has no signal for a closed pipe: the write fails.
void IgnoreBrokenPipes() {}

std::string_view NativeLineEnd() {
    return "\r\n";
}

void WriteTextToStream(std::FILE* stream, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    if (handle == INVALID_HANDLE_VALUE || !IsConsole(handle)) {
        // A file or a pipe: UTF-8, each line ended by "\r\n" (the stream may
        // be in binary mode or in text mode; it is written in binary here).
        std::string lines;
        lines.reserve(text.size() + text.size() / 32);
        for (const char c : text) {
            if (c == '\n') {
                lines += '\r';
            }
            lines += c;
        }
        std::fflush(stream);
        const int previous = ::_setmode(::_fileno(stream), _O_BINARY);
        std::fwrite(lines.data(), 1, lines.size(), stream);
        std::fflush(stream);
        if (previous != -1) {
            ::_setmode(::_fileno(stream), previous);
        }
        return;
    }
    std::fflush(stream);
    try {
        WriteUtf8ToConsole(handle, stream == stderr ? "standard error" : "standard output", text);
    } catch (const FileError&) {
        // The console refuses: the bytes go the C library's way, whose
        // error state then tells.
        std::fwrite(text.data(), 1, text.size(), stream);
    }
}

}  // namespace quillfen
