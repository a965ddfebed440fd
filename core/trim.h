#pragma once

#include <cstddef>
#include <string_view>

namespace quillfen {

// `text` without its leading and trailing spaces and control characters (every
// character up to U+0020). Inner characters stay. Works on UTF-8, where such
// characters are single bytes that never occur inside a longer sequence.
inline std::string_view Trim(std::string_view text) {
    const auto trimmed = [](char byte) { return static_cast<unsigned char>(byte) <= 0x20; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && trimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && trimmed(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace quillfen
