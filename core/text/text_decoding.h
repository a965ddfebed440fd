#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/line_runs.h"
#include "core/text/piece_checks.h"

namespace quillfen {

// How a file's bytes were read as text.
enum class TextEncoding {
    kUtf8,
    kUtf8WithBom,
    kUtf16LittleEndian,
    kUtf16BigEndian,
    kUtf32LittleEndian,
    kUtf32BigEndian,
    kCp949,
};

// A short name for the user: "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE",
// "UTF-32 LE", "UTF-32 BE", "CP949".
std::string_view EncodingName(TextEncoding encoding);

struct DecodedText {
    std::string utf8;
    // The encoding of the whole text; for a text whose lines are partly UTF-8
    // and partly CP949, the one that most of its lines are in.
    TextEncoding encoding;
    // For such a mixed text, how many of its lines were read in the other
    // encoding; 0 for a text in one encoding.
    std::size_t lines_in_other_encoding = 0;
    // For UTF-16 and UTF-32: how many lines hold a unit that is no character,
    // kept by rule 5.
    std::size_t damaged_lines = 0;
    // For a text read in bytes (UTF-8, CP949): how many lines hold a NUL
    // byte, as those of a UTF-16 text that rule 2 did not know for one, or of
    // a file that is no text, do.
    std::size_t lines_with_nul = 0;
    // The text cut into runs of lines, one a thread, as the check of its
    // UTF-8 and the count of its lines with NUL bytes went by them (unless
    // they were made on the file's pieces as it was read); their lines are
    // counted when the text is to be split.
    // Given here, so that braces that leave it out do not count as missing it
    // (GCC's -Wmissing-field-initializers).
    LineRuns line_runs = {};  // NOLINT(readability-redundant-member-init)
};

// Decodes a whole file's bytes into UTF-8. The rules, in order:
//  1. A byte-order mark decides: UTF-32 or UTF-16, little or big endian, or
//     UTF-8; the mark itself is dropped. In UTF-16 and UTF-32, a unit that is
//     no character (an unpaired surrogate, a value past U+10FFFF) and bytes
//     left over at the end are kept by rule 5; the rest read right. After a
//     UTF-8 mark, a text that is not valid UTF-8 as a whole is read by rule 4
//     with UTF-8 as its encoding.
//  2. Without a mark, a text whose start is UTF-16 by the look of it is read
//     as UTF-16, in the byte order that its line ends show, its flaws kept
//     as in rule 1: the zero high bytes of its ASCII characters are there,
//     nearly every unit is a character of the kinds Korean lists hold
//     (Hangul, Hanja, Latin, symbols...), and its bytes cannot as well be
//     ASCII or UTF-8 text with zero bytes in it (text_decoding.cpp has the
//     rule in full). A text read in bytes, by rule 1, 3 or 4, has its lines
//     that hold a NUL byte counted.
//  3. Bytes that are valid UTF-8 as a whole are UTF-8.
//  4. Anything else is read line by line (lines end at CR or LF, which no
//     UTF-8 or CP949 character contains). The text's encoding is UTF-8 when
//     more of its lines are valid UTF-8 than are valid only in CP949, else
//     CP949. A line valid in the text's encoding is read in it; a line valid
//     only in the other one is read in that one; a line valid in neither is
//     read in the text's encoding by rule 5. So a text without a line of
//     valid UTF-8 outside ASCII is CP949 as a whole, and one stray byte in a
//     UTF-8 file costs only its own line.
//  5. A byte that is no character in the chosen encoding is kept as the
//     character with the byte's value (as ISO 8859-1 reads it): no byte is
//     dropped and none becomes a replacement character.
// Takes the bytes, so that UTF-8, the common case, is handed back without a
// copy. `facts`, when given, are those of `bytes` (see PieceChecks), which
// rules 3 and 4 then take instead of going through the bytes for them.
DecodedText DecodeText(std::string bytes, const std::optional<BytesFacts>& facts = std::nullopt);

}  // namespace quillfen
