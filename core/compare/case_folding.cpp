#include "core/compare/case_folding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <span>
#include <stdexcept>

#include "core/compare/ascii_and_hangul.h"
#include "core/compare/line_hash.h"

namespace quillfen {
namespace {

// ICU takes lengths of 32 bits; folding a character never depends on its
// neighbours, so a longer line is folded in pieces cut between characters.
constexpr std::size_t kPiece = std::size_t{1} << 20;
// Folding makes a character at most three times as long (U+0390 becomes
// three characters of two bytes).
constexpr std::size_t kMostGrowth = 3;
// Room on the stack for the folding of a list's line, which is short.
constexpr std::size_t kShortRoom = 512;

[[noreturn]] void ThrowFoldingFailed(UErrorCode status) {
    throw std::runtime_error(std::string("cannot fold the case of a line: ") + u_errorName(status));
}

void AppendFoldedByIcu(std::string& out, std::string_view piece) {
    const std::size_t start = out.size();
    std::size_t room = piece.size() * kMostGrowth + 4;
    for (;;) {
        out.resize(start + room);
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length = icu::CaseMap::utf8Fold(
            U_FOLD_CASE_DEFAULT, piece.data(), static_cast<std::int32_t>(piece.size()),
            out.data() + start, static_cast<std::int32_t>(room), nullptr, status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            room = static_cast<std::size_t>(length);
            continue;
        }
        if (U_FAILURE(status)) {
            ThrowFoldingFailed(status);
        }
        out.resize(start + static_cast<std::size_t>(length));
        return;
    }
}

bool IsAsciiCapital(char byte) {
    return byte >= 'A' && byte <= 'Z';
}

// The folding of each character of two bytes in UTF-8 (U+0080 to U+07FF:
// Latin with its accents, Greek, Cyrillic, Armenian, Hebrew, Arabic...),
// taken from ICU once, where it is as long as the character (all but nine
// are: ſ folds to s, and İ, ŉ, ǰ, Ⱥ, Ⱦ, ΐ, ΰ and և to more). Folding a
// character never depends on its neighbours, so a line folded character by
// character from this table is what ICU makes of it whole.
class ShortFoldings {
  public:
    static constexpr char32_t kCount = 0x800;
    // Set in an entry where the folding is of another length, and below
    // U+0080, where two bytes are no character.
    static constexpr std::uint32_t kMissing = std::uint32_t{1} << 16;
    // A character's folding: its two bytes in the low 16 bits, in the order
    // in which they are written; else kMissing.
    std::uint32_t operator[](char32_t c) const { return entries_[c]; }

    ShortFoldings() {
        entries_.fill(kMissing);
        for (char32_t c = 0x80; c < kCount; ++c) {
            const char bytes[2] = {static_cast<char>(0xC0 | c >> 6),
                                   static_cast<char>(0x80 | (c & 0x3F))};
            char folded[16] = {};
            UErrorCode status = U_ZERO_ERROR;
            const std::int32_t length = icu::CaseMap::utf8Fold(
                U_FOLD_CASE_DEFAULT, bytes, sizeof bytes, folded, sizeof folded, nullptr, status);
            if (U_SUCCESS(status) && length == sizeof bytes) {
                std::uint16_t two;
                std::memcpy(&two, folded, sizeof two);
                entries_[c] = two;
            }
        }
    }

  private:
    std::array<std::uint32_t, kCount> entries_{};
};

const ShortFoldings& TheShortFoldings() {
    static const ShortFoldings foldings;
    return foldings;
}

// Whether the three bytes at `bytes` are a Hangul syllable (U+AC00 to
// U+D7A3), which folds to itself.
bool IsHangulSyllable(const unsigned char* bytes) {
    if (bytes[0] < 0xEA || bytes[0] > 0xED || (bytes[1] & 0xC0) != 0x80 ||
        (bytes[2] & 0xC0) != 0x80) {
        return false;
    }
    const char32_t c = (char32_t{bytes[0]} & 0x0F) << 12 | (char32_t{bytes[1]} & 0x3F) << 6 |
                       (char32_t{bytes[2]} & 0x3F);
    return c >= 0xAC00 && c <= 0xD7A3;
}

// Bytes past a line's end that the folding from the table may write.
constexpr std::size_t kFoldingOverrun = 8;

constexpr std::uint64_t EachByte(unsigned char byte) {
    return 0x0101010101010101ULL * byte;
}
constexpr std::uint64_t kHighBits = EachByte(0x80);

std::uint64_t LoadWord(const unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The `count` (1 to 7) bytes of `line` from `at`, the last ones of the line,
// in the low bytes of a word whose other bytes are 0: from the word that
// ends the line where it has eight bytes, so that nothing outside it is
// read.
std::uint64_t LoadLastBytes(const unsigned char* line, std::size_t size, std::size_t at,
                            std::size_t count) {
    if (size >= 8) {
        return LoadWord(line + size - 8) >> (8 * (8 - count));
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= std::uint64_t{line[at + i]} << (8 * i);
    }
    return word;
}

// The bytes of `word` with ASCII capitals made small.
std::uint64_t AsciiLowered(std::uint64_t word) {
    // In each byte's bit 7: whether its low seven bits are at least 'A', and
    // past 'Z' (no sum carries into the next byte).
    const std::uint64_t low = word & ~kHighBits;
    const std::uint64_t from_a = low + EachByte(0x80 - 'A');
    const std::uint64_t past_z = low + EachByte(0x80 - 'Z' - 1);
    const std::uint64_t capitals = (from_a ^ past_z) & ~word & kHighBits;
    return word | capitals >> 2;
}

// One bit for each byte of `word`, from bit 7 of each (which is all that
// may be set).
unsigned ByteBits(std::uint64_t word) {
    return static_cast<unsigned>(((word >> 7) * 0x0102040810204080ULL) >> 56);
}

// What the first step of FoldedByWords keeps from one piece of a line to
// the next: whether the piece before ended with a lead byte, and where the
// characters of two bytes of the block end (a bit for each byte of the
// block, set at their continuation bytes).
struct FoldingSteps {
    unsigned lead_before = 0;
    std::uint64_t ends = 0;
};

// The first step over the eight bytes of `line` from `at` (fewer at its
// end), which is `offset` bytes into its block: false where they are no
// ASCII and characters of two bytes; else written to `out` with their ASCII
// capitals lowered, and their characters' ends added.
bool FoldWord(const unsigned char* line, std::size_t size, std::size_t at, std::size_t offset,
              char* out, FoldingSteps& steps) {
    const std::size_t count = std::min<std::size_t>(8, size - at);
    const std::uint64_t word =
        count == 8 ? LoadWord(line + at) : LoadLastBytes(line, size, at, count);
    // In bit 7 of each byte: a lead byte (11xxxxxx), a continuation byte
    // (10xxxxxx), a lead byte of a longer character (111xxxxx). (An overlong
    // lead, 1100000x, finds no folding in the table.)
    const std::uint64_t shifted = word << 1;
    const std::uint64_t leads = word & shifted & kHighBits;
    const std::uint64_t continuations = word & ~shifted & kHighBits;
    const std::uint64_t not_two = leads & word << 2;
    // Each lead byte followed by one continuation byte, and no other.
    const std::uint64_t expected = leads << 8 | std::uint64_t{steps.lead_before} << 7;
    if ((not_two | (continuations ^ expected)) != 0) {
        return false;
    }
    steps.lead_before = static_cast<unsigned>(leads >> 63);
    const std::uint64_t lowered = AsciiLowered(word);
    std::memcpy(out + at, &lowered, sizeof lowered);
    steps.ends |= std::uint64_t{ByteBits(continuations)} << offset;
    return true;
}

#if defined(__SSE2__)
// The same over sixteen bytes, all in the line.
bool FoldSixteen(const unsigned char* line, std::size_t at, std::size_t offset, char* out,
                 FoldingSteps& steps) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    // A bit for each byte: its bit 7, 6 and 5.
    const auto bits = [](__m128i shifted) {
        return static_cast<unsigned>(_mm_movemask_epi8(shifted));
    };
    const unsigned high = bits(bytes);
    const unsigned sixth = bits(_mm_add_epi8(bytes, bytes));
    const unsigned fifth = bits(_mm_slli_epi16(bytes, 2));
    const unsigned leads = high & sixth;
    const unsigned continuations = high & ~sixth;
    const unsigned expected = (leads << 1 | steps.lead_before) & 0xFFFF;
    if (((leads & fifth) | (continuations ^ expected)) != 0) {
        return false;
    }
    steps.lead_before = leads >> 15;
    // 'A' to 'Z' moved to the least bytes, -128 to -103.
    const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(0x80 - 'A'));
    const __m128i capitals = _mm_cmplt_epi8(moved, _mm_set1_epi8(-128 + 26));
    const __m128i lowered = _mm_or_si128(bytes, _mm_and_si128(capitals, _mm_set1_epi8(0x20)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), lowered);
    steps.ends |= std::uint64_t{continuations} << offset;
    return true;
}
#endif

// `line` folded into `out`, which has room for line.size() +
// kFoldingOverrun bytes, when it holds only ASCII and characters of two
// bytes that the table folds, as lists in Latin, Greek or Cyrillic letters
// do; false for any other line. Sixty-four bytes at a time, in two steps:
// first sixteen or eight bytes at a time, each piece told apart as a whole
// (bit 7 of each byte says what the byte is) and written with its ASCII
// capitals lowered; then each character of two bytes written over from the
// table, found from the mask of continuation bytes, so that no step waits
// for the one before to know where a character starts, and the loop ends
// once a block, not once a piece.
bool FoldedByWords(std::string_view line, char* out) {
    constexpr std::size_t kBlock = 64;
    const ShortFoldings& foldings = TheShortFoldings();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    FoldingSteps steps;
    std::uint32_t missing = 0;
    for (std::size_t block = 0; block < size; block += kBlock) {
        steps.ends = 0;
        const std::size_t block_end = std::min(size, block + kBlock);
        std::size_t at = block;
#if defined(__SSE2__)
        for (; at + 16 <= block_end; at += 16) {
            if (!FoldSixteen(bytes, at, at - block, out, steps)) {
                return false;
            }
        }
#endif
        for (; at < block_end; at += 8) {
            if (!FoldWord(bytes, size, at, at - block, out, steps)) {
                return false;
            }
        }
        // Each character of two bytes ends at a continuation byte; its lead
        // byte may be the last of the block before, written already.
        for (std::uint64_t ends = steps.ends; ends != 0; ends &= ends - 1) {
            const std::size_t start = block + static_cast<std::size_t>(std::countr_zero(ends)) - 1;
            const char32_t c = (char32_t{bytes[start]} & 0x1F) << 6 | (bytes[start + 1] & 0x3F);
            const std::uint32_t folding = foldings[c];
            const auto two = static_cast<std::uint16_t>(folding);
            std::memcpy(out + start, &two, sizeof two);
            missing |= folding;
        }
    }
    return steps.lead_before == 0 && (missing & ShortFoldings::kMissing) == 0;
}

// `line` folded into `out`, which has room for line.size() bytes, when it
// holds only ASCII, characters of two bytes that the table folds, and Hangul
// syllables (which fold to themselves), as a Korean list with Latin, Greek
// or Cyrillic letters does: each character's folding then takes its place.
// False for any other line.
bool FoldedByCharacters(std::string_view line, char* out) {
    const ShortFoldings& foldings = TheShortFoldings();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    for (std::size_t at = 0; at < size;) {
        const unsigned char c = bytes[at];
        if (c < 0x80) {
            out[at] = IsAsciiCapital(static_cast<char>(c)) ? static_cast<char>(c - 'A' + 'a')
                                                           : static_cast<char>(c);
            ++at;
        } else if (c >= 0xC2 && c <= 0xDF && at + 1 < size && (bytes[at + 1] & 0xC0) == 0x80) {
            const std::uint32_t folding =
                foldings[(char32_t{c} & 0x1F) << 6 | (bytes[at + 1] & 0x3F)];
            if ((folding & ShortFoldings::kMissing) != 0) {
                return false;
            }
            const auto two = static_cast<std::uint16_t>(folding);
            std::memcpy(out + at, &two, sizeof two);
            at += 2;
        } else if (at + 2 < size && IsHangulSyllable(bytes + at)) {
            std::memcpy(out + at, bytes + at, 3);
            at += 3;
        } else {
            return false;
        }
    }
    return true;
}

// CaseFolded, made in `room` when the folding fits there, else in `spill`:
// the lines of a list fold without taking memory. (Buffers kept per thread
// would spare `spill` only for long lines, and a thread's own objects with a
// destructor are unsafe under some Windows runtimes.)
std::string_view FoldedIn(std::string_view line, std::span<char> room, std::string& spill) {
    char* const out = line.size() + kFoldingOverrun <= room.size()
                          ? room.data()
                          : (spill.resize(line.size() + kFoldingOverrun), spill.data());
    // Only CaseFolded's caller may keep the view: it gets the line itself
    // when folding leaves it so.
    const auto made = [&] {
        const std::string_view folded(out, line.size());
        return room.empty() && folded == line ? line : folded;
    };
    // Lines of a list in Latin, Greek or Cyrillic letters, and of ASCII.
    if (FoldedByWords(line, out)) {
        return made();
    }
    // Most lines of a Korean list: nothing to fold but ASCII capitals, if any.
    bool capitals = false;
    if (IsAsciiAndHangul(
            line, [&](std::size_t at) { capitals = capitals || IsAsciiCapital(line[at]); })) {
        if (!capitals) {
            return line;
        }
        std::transform(line.begin(), line.end(), out, [](char byte) {
            return IsAsciiCapital(byte) ? static_cast<char>(byte - 'A' + 'a') : byte;
        });
        return {out, line.size()};
    }
    if (FoldedByCharacters(line, out)) {
        return made();
    }
    if (!room.empty() && line.size() <= kPiece) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length = icu::CaseMap::utf8Fold(
            U_FOLD_CASE_DEFAULT, line.data(), static_cast<std::int32_t>(line.size()), room.data(),
            static_cast<std::int32_t>(room.size()), nullptr, status);
        if (U_SUCCESS(status)) {
            return {room.data(), static_cast<std::size_t>(length)};
        }
        if (status != U_BUFFER_OVERFLOW_ERROR) {
            ThrowFoldingFailed(status);
        }
    }
    spill.clear();
    for (std::size_t at = 0; at < line.size();) {
        std::size_t end = std::min(line.size(), at + kPiece);
        // Back to the start of a character: never inside one.
        while (end < line.size() && end > at + 1 &&
               (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
            --end;
        }
        AppendFoldedByIcu(spill, line.substr(at, end - at));
        at = end;
    }
    return spill;
}

}  // namespace

std::string_view CaseFolded(std::string_view line, std::string& out) {
    return FoldedIn(line, {}, out);
}

std::uint64_t HashCaseFolded(std::string_view line, std::uint64_t seed) {
    char room[kShortRoom];
    std::string spill;
    return HashLine(FoldedIn(line, room, spill), seed);
}

bool SameCaseFolded(std::string_view a, std::string_view b) {
    char a_room[kShortRoom];
    char b_room[kShortRoom];
    std::string a_spill;
    std::string b_spill;
    return FoldedIn(a, a_room, a_spill) == FoldedIn(b, b_room, b_spill);
}

}  // namespace quillfen
