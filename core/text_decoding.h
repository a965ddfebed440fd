#pragma once

#include <string>
#include <string_view>

namespace quillfen {

// How a file's bytes were read as text.
enum class TextEncoding {
    Utf8,
    Utf8WithBom,
    Utf16LittleEndian,
    Utf16BigEndian,
    Cp949,
};

// A short name for the user: "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE", "CP949".
std::string_view EncodingName(TextEncoding encoding);

struct DecodedText {
    std::string utf8;
    TextEncoding encoding;
};

// Decodes a whole file's bytes into UTF-8. The rules, in order:
//  1. A byte-order mark decides: UTF-8, or UTF-16 little or big endian; the mark
//     itself is dropped. UTF-16 that is broken (an odd byte count, an unpaired
//     surrogate) is read by rule 3 instead, mark included.
//  2. Bytes that are valid UTF-8 as a whole are UTF-8.
//  3. Anything else is CP949.
//  4. A byte that is no character in the chosen encoding is kept as the
//     character with the byte's value (as ISO 8859-1 reads it): no byte is
//     dropped and none becomes a replacement character.
// Takes the bytes, so that UTF-8, the common case, is handed back without a
// copy.
DecodedText DecodeText(std::string bytes);

}  // namespace quillfen
