#include "core/compare/case_folding.h"

#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <cstddef>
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

bool IsAsciiCapital(char byte) {
    return byte >= 'A' && byte <= 'Z';
}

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

// CaseFolded, made in `room` when the folding fits there, else in `spill`:
// the lines of a list fold without taking memory. (Buffers kept per thread
// would spare `spill` only for long lines, and a thread's own objects with a
// destructor are unsafe under some Windows runtimes.)
std::string_view FoldedIn(std::string_view line, std::span<char> room, std::string& spill) {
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
