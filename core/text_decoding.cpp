#include "core/text_decoding.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "core/cp949_table.h"

namespace quillfen {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianBom = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianBom = "\xFE\xFF";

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
    AppendCodePoint(out, byte);
}

bool InRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) {
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t offset) {
        return static_cast<std::uint8_t>(bytes[at + offset]);
    };
    const std::size_t remaining = bytes.size() - at;
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    if (InRange(lead, 0xC2, 0xDF)) {
        return remaining >= 2 && InRange(byte(1), 0x80, 0xBF) ? 2 : 0;
    }
    if (InRange(lead, 0xE0, 0xEF)) {
        if (remaining < 3) {
            return 0;
        }
        const std::uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
        const std::uint8_t high = lead == 0xED ? 0x9F : 0xBF;
        return InRange(byte(1), low, high) && InRange(byte(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (InRange(lead, 0xF0, 0xF4)) {
        if (remaining < 4) {
            return 0;
        }
        const std::uint8_t low = lead == 0xF0 ? 0x90 : 0x80;
        const std::uint8_t high = lead == 0xF4 ? 0x8F : 0xBF;
        return InRange(byte(1), low, high) && InRange(byte(2), 0x80, 0xBF) &&
                       InRange(byte(3), 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

bool IsAsciiWord(std::string_view bytes, std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// UTF-8 after a byte-order mark: well-formed sequences as they stand, any
// other byte kept by rule 4.
std::string DecodeUtf8KeepingBrokenBytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            AppendRawByte(out, static_cast<std::uint8_t>(bytes[at]));
            ++at;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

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
            AppendCodePoint(
                out, 0x10000 + ((char32_t{first} - 0xD800) << 10) + (char32_t{second} - 0xDC00));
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
    return "?";
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (at + 8 <= bytes.size() && IsAsciiWord(bytes, at)) {
            at += 8;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

DecodedText DecodeText(std::string owned_bytes) {
    const std::string_view bytes = owned_bytes;
    if (bytes.starts_with(kUtf8Bom)) {
        if (IsValidUtf8(bytes.substr(kUtf8Bom.size()))) {
            owned_bytes.erase(0, kUtf8Bom.size());
            return {std::move(owned_bytes), TextEncoding::Utf8WithBom};
        }
        return {DecodeUtf8KeepingBrokenBytes(bytes.substr(kUtf8Bom.size())),
                TextEncoding::Utf8WithBom};
    }
    if (bytes.starts_with(kUtf16LittleEndianBom)) {
        if (auto text = DecodeUtf16(bytes.substr(2), false)) {
            return {std::move(*text), TextEncoding::Utf16LittleEndian};
        }
    } else if (bytes.starts_with(kUtf16BigEndianBom)) {
        if (auto text = DecodeUtf16(bytes.substr(2), true)) {
            return {std::move(*text), TextEncoding::Utf16BigEndian};
        }
    } else if (IsValidUtf8(bytes)) {
        return {std::move(owned_bytes), TextEncoding::Utf8};
    }
    return {DecodeCp949(bytes), TextEncoding::Cp949};
}

}  // namespace quillfen
