#pragma once

#include <cstddef>
#include <string_view>

namespace quillfen {

// Whether trimming takes `byte` away at either end of a line: spaces and
// control characters, every character up to U+0020.
inline bool IsTrimmedByte(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

// `text` without its leading and trailing spaces and control characters (see
// IsTrimmedByte). Inner characters stay. Works on UTF-8, where such
// characters are single bytes that never occur inside a longer sequence.
inline std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmedByte(text[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmedByte(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace quillfen
