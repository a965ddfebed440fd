#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillfen {

// How many bytes at the end of `bytes` begin a UTF-8 sequence that would go
// on past them: the first bytes of a character that a cut split off, to be
// kept for what follows it. 0 when `bytes` ends on a whole sequence, or on
// bytes that begin none.
inline std::size_t UnfinishedUtf8Bytes(std::string_view bytes) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(3, bytes.size()); ++back) {
        const auto byte = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? back : 0;
        }
    }
    return 0;
}

}  // namespace quillfen
