#pragma once

#include <cstddef>
#include <string_view>

namespace quillfen {

// Whether `text` holds only ASCII and precomposed Hangul syllables (U+AC00
// to U+D7A3), as most lines of a Korean list do: normalisation and case
// folding leave such a line as it is but for its ASCII. `ascii(at)` is told
// the place of each ASCII byte in order, until a character of another kind
// ends the walk.
template <typename Ascii>
bool IsAsciiAndHangul(std::string_view text, Ascii&& ascii) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            ascii(at);
            ++at;
            continue;
        }
        if (lead < 0xEA || lead > 0xED || at + 2 >= size) {
            return false;
        }
        const char32_t c = (char32_t{lead} & 0x0F) << 12 | (char32_t{bytes[at + 1]} & 0x3F) << 6 |
                           (char32_t{bytes[at + 2]} & 0x3F);
        if ((bytes[at + 1] & 0xC0) != 0x80 || (bytes[at + 2] & 0xC0) != 0x80 || c < 0xAC00 ||
            c > 0xD7A3) {
            return false;
        }
        at += 3;
    }
    return true;
}

}  // namespace quillfen
