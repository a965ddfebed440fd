/*
 * Turns a file's raw bytes into one UTF-8 string plus the encoding they were read in. DecodeText
 * tries the byte-order marks first, then validity as UTF-8, and falls back to CP949, which accepts
 * any input; the decoders build their output through AppendCodePoint. The UTF-16 decoder is strict
 * and gives up on the first flaw, while the other two keep a byte they cannot read as a character
 * of its own. No state outlives a call.
 */
#include "core/text_decoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/cp949_table.h"
#include "core/utf8_validation.h"

namespace quillfen {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianBom = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianBom = "\xFE\xFF";

// Picks the sequence length by range and packs six bits into each continuation byte: U+AC00
// becomes EA B0 80. The value is not checked here, so DecodeUtf16 has to sort out surrogates
// before calling.
void AppendCodePoint(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// A byte that no encoding rule accepts, kept as the character of its value.
void AppendRawByte(std::string& out, std::uint8_t byte) {
    // Bytes from 0x80 up grow to two: 0xFF is written as C3 BF, so the output stays valid UTF-8.
    AppendCodePoint(out, byte);
}

// UTF-8 after a byte-order mark: well-formed sequences as they stand, any
// other byte kept by rule 4.
std::string DecodeUtf8KeepingBrokenBytes(std::string_view bytes) {
    std::string out;
    // Exact when nothing is broken; each broken byte adds one more, and the string then grows by
    // itself.
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            AppendRawByte(out, static_cast<std::uint8_t>(bytes[at]));
            // Step over one byte only, since a well-formed sequence may start right behind the
            // broken one.
            ++at;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

// Returns nothing for an odd byte count or an unpaired surrogate, dropping what was decoded so
// far, so that the caller can read the same bytes another way. Expects the mark to be cut off
// already.
std::optional<std::string> DecodeUtf16(std::string_view bytes, bool big_endian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto unit = [&](std::size_t index) -> char16_t {
        const auto first = static_cast<std::uint8_t>(bytes[2 * index]);
        const auto second = static_cast<std::uint8_t>(bytes[2 * index + 1]);
        return big_endian ? static_cast<char16_t>(first << 8 | second)
                          : static_cast<char16_t>(second << 8 | first);
    };
    const std::size_t units = bytes.size() / 2;
    std::string out;
    // Enough for every case: a two-byte unit yields at most three bytes, a four-byte surrogate
    // pair exactly four.
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t index = 0; index < units; ++index) {
        const char16_t first = unit(index);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (index + 1 == units) {
                return std::nullopt;
            }
            const char16_t second = unit(index + 1);
            if (second < 0xDC00 || second > 0xDFFF) {
                return std::nullopt;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendCodePoint(
                out, 0x10000 + ((char32_t{first} - 0xD800) << 10) + (char32_t{second} - 0xDC00));
            // The pair used two units; the loop itself steps over only one.
            ++index;
        } else if (first >= 0xDC00 && first <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendCodePoint(out, first);
        }
    }
    return out;
}

std::string DecodeCp949(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[at]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++at;
            continue;
        }
        if (at + 1 < bytes.size()) {
            const char16_t pair = detail::Cp949Pair(lead, static_cast<std::uint8_t>(bytes[at + 1]));
            if (pair != 0) {
                AppendCodePoint(out, pair);
                // Both bytes must be skipped together, because the second byte of a CP949 pair can
                // lie in the ASCII letter range and would otherwise be read as a letter.
                at += 2;
                continue;
            }
        }
        // A high byte starts a pair or is no character at all: alone it is
        // kept by rule 4 (the vendor table's private-use code for a lone 0xFF
        // would show nothing). Its next byte is read afresh, so an ASCII
        // character after a broken byte survives.
        AppendRawByte(out, lead);
        ++at;
    }
    return out;
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf8WithBom:
            return "UTF-8 BOM";
        case TextEncoding::Utf16LittleEndian:
            return "UTF-16 LE";
        case TextEncoding::Utf16BigEndian:
            return "UTF-16 BE";
        case TextEncoding::Cp949:
            return "CP949";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new encoding lacks its name.
    return "?";
}

DecodedText DecodeText(std::string owned_bytes) {
    const std::string_view bytes = owned_bytes;
    if (bytes.starts_with(kUtf8Bom)) {
        if (IsValidUtf8(bytes.substr(kUtf8Bom.size()))) {
            // `bytes` still views this string, so it must not be read after the erase or the move.
            owned_bytes.erase(0, kUtf8Bom.size());
            return {std::move(owned_bytes), TextEncoding::Utf8WithBom};
        }
        return {DecodeUtf8KeepingBrokenBytes(bytes.substr(kUtf8Bom.size())),
                TextEncoding::Utf8WithBom};
    }
    if (bytes.starts_with(kUtf16LittleEndianBom)) {
        // On failure control leaves the whole chain for the CP949 return, with the mark still in
        // `bytes`. Skipping the UTF-8 test loses nothing, as FF and FE occur in no valid UTF-8.
        if (auto text = DecodeUtf16(bytes.substr(2), false)) {
            return {std::move(*text), TextEncoding::Utf16LittleEndian};
        }
    } else if (bytes.starts_with(kUtf16BigEndianBom)) {
        if (auto text = DecodeUtf16(bytes.substr(2), true)) {
            return {std::move(*text), TextEncoding::Utf16BigEndian};
        }
    } else if (IsValidUtf8(bytes)) {
        // Plain ASCII and empty input end here too.
        return {std::move(owned_bytes), TextEncoding::Utf8};
    }
    return {DecodeCp949(bytes), TextEncoding::Cp949};
}

}  // namespace quillfen
