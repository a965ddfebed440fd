#include "core/compare/case_folding.h"

#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <array>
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

// The folding of each character of one or two bytes in UTF-8 (U+0000 to
// U+07FF: ASCII, Latin with its accents, Greek, Cyrillic, Armenian, Hebrew,
// Arabic...), taken from ICU once, where it is as long as the character (all
// but nine are: ſ folds to s, and İ, ŉ, ǰ, Ⱥ, Ⱦ, ΐ, ΰ and և to more). Folding a
// character never depends on its neighbours, so a line folded character by
// character from this table is what ICU makes of it whole.
class ShortFoldings {
  public:
    static constexpr char32_t kCount = 0x800;
    // A character's folding: its bytes in the low 16 bits, in the order in
    // which they are written (the second 0 for ASCII), and bit 16 set; 0
    // where the folding is of another length.
    std::uint32_t operator[](char32_t c) const { return entries_[c]; }

    ShortFoldings() {
        for (char32_t c = 0; c < kCount; ++c) {
            char bytes[2] = {static_cast<char>(c), 0};
            const std::int32_t size = c < 0x80 ? 1 : 2;
            if (size == 2) {
                bytes[0] = static_cast<char>(0xC0 | c >> 6);
                bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
            }
            char folded[16] = {};
            UErrorCode status = U_ZERO_ERROR;
            const std::int32_t length = icu::CaseMap::utf8Fold(
                U_FOLD_CASE_DEFAULT, bytes, size, folded, sizeof folded, nullptr, status);
            if (U_SUCCESS(status) && length == size) {
                std::uint16_t two;
                std::memcpy(&two, folded, sizeof two);
                entries_[c] = two | std::uint32_t{1} << 16;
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

// `line` folded into `out`, which has room for line.size() + 1 bytes, when
// it holds only ASCII, characters of two bytes that the table folds, and
// Hangul syllables (which fold to themselves), as lists in Korean, Latin,
// Greek or Cyrillic letters do: each character's folding then takes its
// place. False for any other line.
bool FoldedInPlace(std::string_view line, char* out) {
    const ShortFoldings& foldings = TheShortFoldings();
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    std::uint32_t all_folded = std::uint32_t{1} << 16;
    for (std::size_t at = 0; at < size;) {
        const unsigned c = bytes[at];
        const unsigned next = at + 1 < size ? bytes[at + 1] : 0;
        // ASCII and the characters of two bytes take the same steps, without
        // a branch: a line of words in Greek, say, goes from one to the
        // other at every space.
        const unsigned two = c >> 7;
        const unsigned good_two = static_cast<unsigned>(c - 0xC2 <= 0xDF - 0xC2) &
                                  static_cast<unsigned>((next & 0xC0) == 0x80);
        if ((two & ~good_two) != 0) {
            if (at + 2 < size && IsHangulSyllable(bytes + at)) {
                std::memcpy(out + at, bytes + at, 3);
                at += 3;
                continue;
            }
            return false;
        }
        const std::uint32_t folding =
            foldings[c ^ ((c ^ ((c & 0x1F) << 6 | (next & 0x3F))) & (0U - two))];
        // An ASCII character's second byte lands where the next character
        // starts, which is written after it.
        const auto two_bytes = static_cast<std::uint16_t>(folding);
        std::memcpy(out + at, &two_bytes, sizeof two_bytes);
        all_folded &= folding;
        at += 1 + two;
    }
    return all_folded != 0;
}

// CaseFolded, made in `room` when the folding fits there, else in `spill`:
// the lines of a list fold without taking memory. (Buffers kept per thread
// would spare `spill` only for long lines, and a thread's own objects with a
// destructor are unsafe under some Windows runtimes.)
std::string_view FoldedIn(std::string_view line, std::span<char> room, std::string& spill) {
    // Most lines of a Korean list: nothing to fold but ASCII capitals, if any.
    bool capitals = false;
    if (IsAsciiAndHangul(
            line, [&](std::size_t at) { capitals = capitals || IsAsciiCapital(line[at]); })) {
        if (!capitals) {
            return line;
        }
        char* const out =
            line.size() <= room.size() ? room.data() : (spill.resize(line.size()), spill.data());
        std::transform(line.begin(), line.end(), out, [](char byte) {
            return IsAsciiCapital(byte) ? static_cast<char>(byte - 'A' + 'a') : byte;
        });
        return {out, line.size()};
    }
    char* const out =
        line.size() < room.size() ? room.data() : (spill.resize(line.size() + 1), spill.data());
    if (FoldedInPlace(line, out)) {
        const std::string_view folded(out, line.size());
        // Only CaseFolded's caller may keep the view: it gets the line itself
        // when folding leaves it so.
        return room.empty() && folded == line ? line : folded;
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
