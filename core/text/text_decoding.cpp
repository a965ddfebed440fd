#include "core/text/text_decoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include "core/system/unfinished_utf8.h"
#include "core/text/cp949_table.h"
#include "core/text/line_runs.h"
#include "core/text/line_splitting.h"
#include "core/text/piece_checks.h"
#include "core/text/utf8_validation.h"

namespace quillfen {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianBom = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianBom = "\xFE\xFF";
constexpr std::string_view kUtf32LittleEndianBom{"\xFF\xFE\0\0", 4};
constexpr std::string_view kUtf32BigEndianBom{"\0\0\xFE\xFF", 4};

// Writes `code_point` as UTF-8 at `out`; returns the end.
char* PutCodePoint(char* out, char32_t code_point) {
    if (code_point < 0x80) {
        *out++ = static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code_point >> 6));
        *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code_point >> 12));
        *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code_point >> 18));
        *out++ = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

void AppendCodePoint(std::string& out, char32_t code_point) {
    char encoded[4];
    out.append(encoded, static_cast<std::size_t>(PutCodePoint(encoded, code_point) - encoded));
}

// A byte that no encoding rule accepts, kept as the character of its value.
void AppendRawByte(std::string& out, std::uint8_t byte) {
    AppendCodePoint(out, byte);
}

// UTF-8: well-formed sequences as they stand, any other byte kept by rule 5.
void AppendUtf8KeepingBrokenBytes(std::string& out, std::string_view bytes) {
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
}

// A code unit of UTF-16 or UTF-32 as the file holds it.
template <std::size_t kBytes>
char32_t UnitAt(std::string_view bytes, std::size_t index, bool big_endian) {
    char32_t unit = 0;
    for (std::size_t k = 0; k < kBytes; ++k) {
        const auto byte = static_cast<std::uint8_t>(bytes[kBytes * index + k]);
        unit |= char32_t{byte} << (8 * (big_endian ? kBytes - 1 - k : k));
    }
    return unit;
}

bool IsLineEnd(char32_t code_point) {
    return code_point == U'\n' || code_point == U'\r';
}

// Decodes UTF-16 (kBytes 2) or UTF-32 (kBytes 4), named `encoding`. A unit
// that is no character (an unpaired surrogate, a UTF-32 value past U+10FFFF)
// and bytes left over at the end are kept by rule 5, byte by byte in file
// order; each line that holds one is counted as damaged. Written a block of
// units at a time straight into the text, with room for the block's worst.
template <std::size_t kBytes>
DecodedText DecodeWideText(std::string_view bytes, bool big_endian, TextEncoding encoding) {
    constexpr std::size_t kBlock = 4096;
    // A unit kept byte by byte takes two bytes of UTF-8 for each of its own.
    constexpr std::size_t kMostPerUnit = 2 * kBytes;
    constexpr std::size_t kRoomForABlock = kBlock * kMostPerUnit;
    DecodedText decoded{{}, encoding};
    std::string& text = decoded.utf8;
    const std::size_t units = bytes.size() / kBytes;
    // Hangul takes three bytes for its two: enough for most texts at once.
    text.resize(bytes.size() * 3 / kBytes + kRoomForABlock + 2 * kMostPerUnit);
    std::size_t used = 0;
    bool line_damaged = false;
    const auto keep_bytes = [&](char* out, std::size_t from, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            out = PutCodePoint(out, static_cast<std::uint8_t>(bytes[from + k]));
        }
        line_damaged = true;
        return out;
    };
    for (std::size_t index = 0; index < units;) {
        if (text.size() - used < kRoomForABlock + 2 * kMostPerUnit) {
            text.resize(text.size() + text.size() / 2 + kRoomForABlock);
        }
        char* out = text.data() + used;
        for (const std::size_t block_end = std::min(units, index + kBlock); index < block_end;
             ++index) {
            const char32_t first = UnitAt<kBytes>(bytes, index, big_endian);
            if (first < 0x80) {
                *out++ = static_cast<char>(first);
                if (IsLineEnd(first)) {
                    decoded.damaged_lines += line_damaged;
                    line_damaged = false;
                }
                continue;
            }
            const bool surrogate = first >= 0xD800 && first <= 0xDFFF;
            if (kBytes == 2 && first <= 0xDBFF && surrogate && index + 1 < units) {
                const char32_t second = UnitAt<kBytes>(bytes, index + 1, big_endian);
                if (second >= 0xDC00 && second <= 0xDFFF) {
                    out = PutCodePoint(out, 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                    ++index;
                    continue;
                }
            }
            if (surrogate || first > 0x10FFFF) {
                out = keep_bytes(out, kBytes * index, kBytes);
                continue;
            }
            out = PutCodePoint(out, first);
        }
        used = static_cast<std::size_t>(out - text.data());
    }
    if (bytes.size() % kBytes != 0) {
        used = static_cast<std::size_t>(
            keep_bytes(text.data() + used, kBytes * units, bytes.size() % kBytes) - text.data());
    }
    text.resize(used);
    decoded.damaged_lines += line_damaged;
    return decoded;
}

// A byte of ASCII text: a printable character, a tab or a line end.
bool IsAsciiTextByte(std::uint8_t byte) {
    return (byte >= 0x20 && byte <= 0x7E) || byte == '\t' || byte == '\n' || byte == '\r';
}

// Whether a UTF-16 unit that is no surrogate is a character of the kinds
// that Korean lists are made of: ASCII, tab and line ends; Latin, Greek and
// Cyrillic; Hangul in all its forms; Hanja and the other CJK ideographs, kana;
// punctuation, symbols, full-width forms. Not NUL or the other control
// characters, other scripts, private use or non-characters.
bool IsKeptInText(char32_t unit) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range kKept[] = {
        {0x20, 0x7E},     {0xA0, 0x4FF},    {0x1100, 0x11FF}, {0x1E00, 0x1EFF}, {0x2000, 0x2BFF},
        {0x2E80, 0x2FDF}, {0x3000, 0x30FF}, {0x3130, 0x319F}, {0x31C0, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xD7B0, 0xD7FF}, {0xF900, 0xFAFF}, {0xFE00, 0xFE1F},
        {0xFE30, 0xFE6F}, {0xFEFF, 0xFEFF}, {0xFF00, 0xFFEF}, {0xFFFD, 0xFFFD},
    };
    if (unit == U'\t' || IsLineEnd(unit)) {
        return true;
    }
    for (const Range& range : kKept) {
        if (unit >= range.first && unit <= range.last) {
            return true;
        }
    }
    return false;
}

// The start of a text read as UTF-16 in one byte order, counted.
struct Utf16Look {
    std::size_t units = 0;
    // ASCII characters (their high byte is zero), line ends among them.
    std::size_t ascii = 0;
    std::size_t line_ends = 0;
    // Units that are no character of the kinds kept in text (see
    // IsKeptInText), lone surrogates, a stray last byte.
    std::size_t strange = 0;
    // Units whose high byte is that of CR or LF: a line end read in the
    // wrong byte order, or a CR or LF byte of a text that is no UTF-16.
    std::size_t line_end_high_bytes = 0;
    // Units with a high byte other than zero, and those of them whose two
    // bytes are both ASCII text, as two ASCII characters read as UTF-16 are.
    std::size_t wide = 0;
    std::size_t ascii_pairs = 0;
};

Utf16Look LookAsUtf16(std::string_view sample, bool big_endian) {
    Utf16Look look;
    const std::size_t units = sample.size() / 2;
    look.units = units + sample.size() % 2;
    look.strange = sample.size() % 2;
    for (std::size_t index = 0; index < units; ++index) {
        const char32_t unit = UnitAt<2>(sample, index, big_endian);
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        look.line_end_high_bytes += high == '\n' || high == '\r';
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < units) {
            const char32_t next = UnitAt<2>(sample, index + 1, big_endian);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                look.wide += 2;
                ++index;
                continue;
            }
        }
        if ((unit >= 0xD800 && unit <= 0xDFFF) || !IsKeptInText(unit)) {
            ++look.strange;
        } else if (high == 0) {
            look.ascii += unit < 0x80;
            look.line_ends += IsLineEnd(unit);
        } else {
            ++look.wide;
            look.ascii_pairs += IsAsciiTextByte(high) && IsAsciiTextByte(low);
        }
    }
    return look;
}

// Whether the sample reads as text in bytes as well: valid UTF-8 (ASCII
// included) whose only control bytes are NUL, tab and line ends. A sequence
// that the end of a `cut` sample splits is let pass.
bool IsUtf8TextWithZeroBytes(std::string_view sample, bool cut) {
    for (const char byte : sample) {
        const auto value = static_cast<std::uint8_t>(byte);
        if (value < 0x20 && value != 0 && value != '\t' && value != '\n' && value != '\r') {
            return false;
        }
    }
    if (cut) {
        sample.remove_suffix(UnfinishedUtf8Bytes(sample));
    }
    return IsValidUtf8(sample);
}

// Without a byte-order mark, UTF-16 shows itself by the zero high bytes of
// its ASCII characters and line ends. Hangul, Hanja and most symbols have
// none, so no share of zero bytes can decide: a list of Hanja has one a line.
// What the zero bytes leave open is whether the text is a text of bytes with
// zero bytes in it, or no text at all. So the start of the text, read in the
// byte order that its line ends (else its ASCII characters) show, is UTF-16
// when
//  - it holds an ASCII character;
//  - at most one unit in 64 is no character of the kinds kept in text (NUL,
//    other control characters, other scripts, private use, a lone
//    surrogate, a stray last byte), which rules out files that are no text;
//  - it cannot as well be a text of bytes with zero bytes in it. Bytes that
//    are valid UTF-8 with no control bytes but NUL, tab and line ends can,
//    whatever they read as in UTF-16, unless the ASCII characters of that
//    reading outnumber its other units (a UTF-16 text of Latin letters,
//    which as bytes would have a zero byte after nearly every character).
//    Other bytes cannot when the only ASCII characters are the line ends
//    and no CR or LF byte stands in a high byte (a list of Hanja or Hangul,
//    one a line), or when units made of two ASCII bytes (which ASCII text
//    with zero bytes in it reads as, most often ideographs) are fewer than
//    half the units that are not ASCII, or fewer than the ASCII characters.
// A text that is taken for bytes has its lines with a NUL counted, so that
// the user hears of it; one taken for UTF-16 would be garbled unsaid, so
// bytes that can be read both ways are read as bytes.
// Says whether the text is UTF-16, and if so, big endian or not.
std::optional<bool> Utf16WithoutMark(std::string_view bytes) {
    constexpr std::size_t kSample = std::size_t{64} << 10;
    const std::string_view sample = bytes.substr(0, std::min(bytes.size(), kSample));
    if (sample.find('\0') == std::string_view::npos) {
        return std::nullopt;
    }
    const Utf16Look little = LookAsUtf16(sample, false);
    const Utf16Look big = LookAsUtf16(sample, true);
    const auto order = [](const Utf16Look& look) {
        return std::tuple(look.line_ends, look.ascii, ~look.strange);
    };
    const bool big_endian = order(big) > order(little);
    const Utf16Look& look = big_endian ? big : little;
    if (look.ascii == 0 || look.strange * 64 > look.units) {
        return std::nullopt;
    }
    if (IsUtf8TextWithZeroBytes(sample, sample.size() < bytes.size())) {
        return look.ascii > look.wide ? std::optional(big_endian) : std::nullopt;
    }
    if (look.ascii == look.line_ends && look.line_end_high_bytes == 0) {
        return big_endian;
    }
    if (look.ascii_pairs * 2 >= look.wide && look.ascii_pairs >= look.ascii) {
        return std::nullopt;
    }
    return big_endian;
}

// The end of the run of ASCII bytes that starts at `at`.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t at) {
#if defined(__SSE2__)
    for (; at + 16 <= bytes.size(); at += 16) {
        const int high =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at)));
        if (high != 0) {
            return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
        }
    }
#endif
    while (at < bytes.size() && static_cast<std::uint8_t>(bytes[at]) < 0x80) {
        ++at;
    }
    return at;
}

// Appends `bytes` read as CP949 to `out`; tells whether every byte was part of
// a character.
bool AppendCp949(std::string& out, std::string_view bytes, const detail::Cp949Pairs& pairs) {
    bool valid = true;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t ascii_end = AsciiRunEnd(bytes, at);
        if (ascii_end > at) {
            out.append(bytes.substr(at, ascii_end - at));
            at = ascii_end;
            continue;
        }
        const auto lead = static_cast<std::uint8_t>(bytes[at]);
        if (at + 1 < bytes.size()) {
            const char16_t pair = pairs(lead, static_cast<std::uint8_t>(bytes[at + 1]));
            if (pair != 0) {
                AppendCodePoint(out, pair);
                at += 2;
                continue;
            }
        }
        // A high byte starts a pair or is no character at all: alone it is
        // kept by rule 5 (the vendor table's private-use code for a lone 0xFF
        // would show nothing). Its next byte is read afresh, so an ASCII
        // character after a broken byte survives.
        AppendRawByte(out, lead);
        valid = false;
        ++at;
    }
    return valid;
}

std::string DecodeCp949(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    AppendCp949(out, bytes, detail::Cp949Pairs());
    return out;
}

bool IsValidCp949(std::string_view bytes, const detail::Cp949Pairs& pairs) {
    for (std::size_t at = AsciiRunEnd(bytes, 0); at < bytes.size(); at = AsciiRunEnd(bytes, at)) {
        if (at + 1 == bytes.size() || pairs(static_cast<std::uint8_t>(bytes[at]),
                                            static_cast<std::uint8_t>(bytes[at + 1])) == 0) {
            return false;
        }
        at += 2;
    }
    return true;
}

bool IsAscii(std::string_view bytes) {
    return AsciiRunEnd(bytes, 0) == bytes.size();
}

// Calls `visit(line, line_end)` for each line of `bytes` and the line end
// bytes after it (empty for a last line without one).
template <typename Visit>
void ForEachRawLine(std::string_view bytes, Visit&& visit) {
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const std::size_t end = FindLineBreak(bytes, begin);
        const std::size_t next = end < bytes.size() ? PastLineEnd(bytes, end) : end;
        visit(bytes.substr(begin, end - begin), bytes.substr(end, next - end));
        begin = next;
    }
}

// Rule 4: a text that is not valid UTF-8 as a whole, read line by line;
// `utf8_by_mark` when a byte-order mark has said that the text is UTF-8.
DecodedText DecodeLineByLine(std::string_view bytes, bool utf8_by_mark) {
    std::size_t utf8_lines = 0;
    ForEachRawLine(bytes, [&](std::string_view line, std::string_view) {
        // A CP949 line is seldom even one UTF-8 sequence long: look at the
        // first before checking the whole line.
        const std::size_t first_high = AsciiRunEnd(line, 0);
        utf8_lines += first_high < line.size() && Utf8SequenceLength(line, first_high) != 0 &&
                      IsValidUtf8(line.substr(first_high));
    });
    // Most files that are not UTF-8 have no line of it at all: they are
    // CP949 through and through, and go the short way.
    if (utf8_lines == 0 && !utf8_by_mark) {
        return {DecodeCp949(bytes), TextEncoding::kCp949};
    }
    const detail::Cp949Pairs pairs;
    std::size_t cp949_only_lines = 0;
    ForEachRawLine(bytes, [&](std::string_view line, std::string_view) {
        cp949_only_lines += !IsAscii(line) && !IsValidUtf8(line) && IsValidCp949(line, pairs);
    });
    const bool utf8 = utf8_by_mark || utf8_lines > cp949_only_lines;
    DecodedText decoded{{},
                        utf8_by_mark ? TextEncoding::kUtf8WithBom
                        : utf8       ? TextEncoding::kUtf8
                                     : TextEncoding::kCp949};
    decoded.utf8.reserve(bytes.size() * 3 / 2);
    ForEachRawLine(bytes, [&](std::string_view line, std::string_view line_end) {
        if (IsAscii(line)) {
            decoded.utf8.append(line);
        } else {
            const bool valid_utf8 = IsValidUtf8(line);
            const bool in_other = utf8 ? !valid_utf8 && IsValidCp949(line, pairs)
                                       : valid_utf8 && !IsValidCp949(line, pairs);
            if (utf8 != in_other) {
                AppendUtf8KeepingBrokenBytes(decoded.utf8, line);
            } else {
                AppendCp949(decoded.utf8, line, pairs);
            }
            decoded.lines_in_other_encoding += in_other;
        }
        decoded.utf8.append(line_end);
    });
    return decoded;
}

// IsValidUtf8 over the runs of a text, each on its thread: the runs are cut
// after line ends, which no UTF-8 sequence holds.
bool IsValidUtf8OnRuns(std::string_view bytes, const LineRuns& runs) {
    std::atomic<bool> valid = true;
    runs.OnThreads(bytes, [&](unsigned, std::string_view run) {
        if (!IsValidUtf8(run)) {
            valid = false;
        }
    });
    return valid;
}

// The decoded text with the runs that the passes over it share.
DecodedText WithRuns(DecodedText decoded, LineRuns runs) {
    decoded.line_runs = std::move(runs);
    return decoded;
}
DecodedText WithRuns(DecodedText decoded) {
    LineRuns runs(decoded.utf8);
    return WithRuns(std::move(decoded), std::move(runs));
}

// A text read in bytes, UTF-8 or CP949, with the lines that hold a NUL byte
// counted on its runs: a UTF-16 text not known for one is read so, garbled,
// and this is how the user hears of it. (No decoded character but NUL holds
// a zero byte.)
DecodedText WithLinesWithNulCounted(DecodedText decoded, LineRuns runs) {
    const std::string_view text = decoded.utf8;
    std::vector<std::size_t> counts(runs.size(), 0);
    runs.OnThreads(text, [&](unsigned run, std::string_view lines) {
        counts[run] = CountLinesWithNul(lines);
    });
    for (const std::size_t count : counts) {
        decoded.lines_with_nul += count;
    }
    return WithRuns(std::move(decoded), std::move(runs));
}
DecodedText WithLinesWithNulCounted(DecodedText decoded) {
    LineRuns runs(decoded.utf8);
    return WithLinesWithNulCounted(std::move(decoded), std::move(runs));
}

// A text read in bytes, after its mark when it had one: UTF-8 as it stands
// when it is valid UTF-8 as a whole, checked on the runs that count and split
// it after, or by `facts` when they are known; else read line by line (rule 4).
DecodedText DecodeBytes(std::string owned_bytes, bool utf8_by_mark,
                        const std::optional<BytesFacts>& facts) {
    const std::string_view bytes = owned_bytes;
    LineRuns runs(bytes);
    const TextEncoding utf8 = utf8_by_mark ? TextEncoding::kUtf8WithBom : TextEncoding::kUtf8;
    if (facts) {
        if (facts->valid_utf8) {
            DecodedText decoded{std::move(owned_bytes), utf8};
            decoded.lines_with_nul = facts->lines_with_nul;
            return WithRuns(std::move(decoded), std::move(runs));
        }
    } else if (IsValidUtf8OnRuns(bytes, runs)) {
        return WithLinesWithNulCounted({std::move(owned_bytes), utf8}, std::move(runs));
    }
    return WithLinesWithNulCounted(DecodeLineByLine(bytes, utf8_by_mark));
}

}  // namespace

std::string_view EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            return "UTF-8";
        case TextEncoding::kUtf8WithBom:
            return "UTF-8 BOM";
        case TextEncoding::kUtf16LittleEndian:
            return "UTF-16 LE";
        case TextEncoding::kUtf16BigEndian:
            return "UTF-16 BE";
        case TextEncoding::kUtf32LittleEndian:
            return "UTF-32 LE";
        case TextEncoding::kUtf32BigEndian:
            return "UTF-32 BE";
        case TextEncoding::kCp949:
            return "CP949";
    }
    return "?";
}

DecodedText DecodeText(std::string owned_bytes, const std::optional<BytesFacts>& facts) {
    const std::string_view bytes = owned_bytes;
    // UTF-32 LE's mark starts with UTF-16 LE's, so it is looked for first.
    if (bytes.starts_with(kUtf32LittleEndianBom)) {
        return WithRuns(
            DecodeWideText<4>(bytes.substr(4), false, TextEncoding::kUtf32LittleEndian));
    }
    if (bytes.starts_with(kUtf32BigEndianBom)) {
        return WithRuns(DecodeWideText<4>(bytes.substr(4), true, TextEncoding::kUtf32BigEndian));
    }
    if (bytes.starts_with(kUtf16LittleEndianBom)) {
        return WithRuns(
            DecodeWideText<2>(bytes.substr(2), false, TextEncoding::kUtf16LittleEndian));
    }
    if (bytes.starts_with(kUtf16BigEndianBom)) {
        return WithRuns(DecodeWideText<2>(bytes.substr(2), true, TextEncoding::kUtf16BigEndian));
    }
    if (bytes.starts_with(kUtf8Bom)) {
        // The mark says how the file was saved, not that no line was pasted
        // in from elsewhere: the lines are read by rule 4, in UTF-8 first.
        // The mark, a whole sequence without a NUL, changes none of `facts`.
        owned_bytes.erase(0, kUtf8Bom.size());
        return DecodeBytes(std::move(owned_bytes), true, facts);
    }
    if (const std::optional<bool> big_endian = Utf16WithoutMark(bytes)) {
        return WithRuns(DecodeWideText<2>(
            bytes, *big_endian,
            *big_endian ? TextEncoding::kUtf16BigEndian : TextEncoding::kUtf16LittleEndian));
    }
    return DecodeBytes(std::move(owned_bytes), false, facts);
}

}  // namespace quillfen
