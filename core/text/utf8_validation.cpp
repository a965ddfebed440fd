#include "core/text/utf8_validation.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLFEN_HAS_BLOCK_CHECK 1
#endif

namespace quillfen {
namespace {

bool InRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) {
    return byte >= low && byte <= high;
}

#if defined(QUILLFEN_HAS_BLOCK_CHECK)

// The block check classifies every pair of neighbouring bytes by three table
// lookups (the high half of the earlier byte, its low half, the high half of
// the later byte); each bit names one way the pair can be wrong, and a pair is
// wrong when all three lookups have that bit. Continuation bytes that a
// three- or four-byte sequence asks for are then taken out.
constexpr std::uint8_t kTooShort = 1 << 0;   // 11xxxxxx then 0xxxxxxx or 11xxxxxx
constexpr std::uint8_t kTooLong = 1 << 1;    // 0xxxxxxx then 10xxxxxx
constexpr std::uint8_t kOverlong3 = 1 << 2;  // 11100000 100xxxxx
constexpr std::uint8_t kTooLarge = 1 << 3;   // 11110100 1001xxxx, 11110100 101xxxxx, above
constexpr std::uint8_t kSurrogate = 1 << 4;  // 11101101 101xxxxx
constexpr std::uint8_t kOverlong2 = 1 << 5;  // 1100000x 10xxxxxx
constexpr std::uint8_t kFourBytes = 1 << 6;  // 11110000 1000xxxx, or 11110101.. 1000xxxx
constexpr std::uint8_t kTwoConts = 1 << 7;   // 10xxxxxx 10xxxxxx
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("ssse3"))) __m128i Lookup(__m128i halves, const std::uint8_t (&table)[16]) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table)), halves);
}

__attribute__((target("ssse3"))) __m128i HighHalves(__m128i bytes) {
    return _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
}

// The error bits of every byte of `current` against the byte before it
// (the last bytes of `previous` come before the first of `current`).
__attribute__((target("ssse3"))) __m128i BlockErrors(__m128i current, __m128i previous) {
    static constexpr std::uint8_t kFirstHigh[16] = {
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTooLong,
        kTwoConts,
        kTwoConts,
        kTwoConts,
        kTwoConts,
        kTooShort | kOverlong2,
        kTooShort,
        kTooShort | kOverlong3 | kSurrogate,
        kTooShort | kTooLarge | kFourBytes,
    };
    static constexpr std::uint8_t kFirstLow[16] = {
        kCarry | kOverlong3 | kOverlong2 | kFourBytes,
        kCarry | kOverlong2,
        kCarry,
        kCarry,
        kCarry | kTooLarge,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes | kSurrogate,
        kCarry | kTooLarge | kFourBytes,
        kCarry | kTooLarge | kFourBytes,
    };
    static constexpr std::uint8_t kSecondHigh[16] = {
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kFourBytes,
        kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
        kTooShort,
        kTooShort,
        kTooShort,
        kTooShort,
    };
    const __m128i before1 = _mm_alignr_epi8(current, previous, 15);
    const __m128i pair_errors =
        _mm_and_si128(_mm_and_si128(Lookup(HighHalves(before1), kFirstHigh),
                                    Lookup(_mm_and_si128(before1, _mm_set1_epi8(0x0F)), kFirstLow)),
                      Lookup(HighHalves(current), kSecondHigh));
    // A byte two after a lead of 1110xxxx or above, or three after 11110xxx or
    // above, must be a continuation: there the "two continuations" bit is no
    // error, and its absence is one.
    const __m128i before2 = _mm_alignr_epi8(current, previous, 14);
    const __m128i before3 = _mm_alignr_epi8(current, previous, 13);
    const __m128i third = _mm_subs_epu8(before2, _mm_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m128i fourth = _mm_subs_epu8(before3, _mm_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m128i must_continue =
        _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(static_cast<char>(0x80)));
    return _mm_xor_si128(must_continue, pair_errors);
}

// Checks the whole blocks of `bytes` and hands the rest, from the start of
// the last sequence that may reach past them, to the one-by-one check.
__attribute__((target("ssse3"))) bool IsValidUtf8ByBlocks(std::string_view bytes) {
    constexpr std::size_t kBlock = 16;
    const std::size_t blocks_end = bytes.size() / kBlock * kBlock;
    __m128i previous = _mm_setzero_si128();
    __m128i errors = _mm_setzero_si128();
    for (std::size_t at = 0; at < blocks_end; at += kBlock) {
        const __m128i current =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        if (_mm_movemask_epi8(_mm_or_si128(current, previous)) == 0) {
            // ASCII after ASCII: nothing to check.
            previous = current;
            continue;
        }
        errors = _mm_or_si128(errors, BlockErrors(current, previous));
        previous = current;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) != 0xFFFF) {
        return false;
    }
    // Up to three continuation bytes before the blocks' end belong to a
    // sequence that the rest must complete.
    std::size_t rest = blocks_end;
    while (rest > 0 && blocks_end - rest < 3 &&
           (static_cast<std::uint8_t>(bytes[rest - 1]) & 0xC0) == 0x80) {
        --rest;
    }
    if (rest > 0 && static_cast<std::uint8_t>(bytes[rest - 1]) >= 0xC0) {
        --rest;
    } else {
        rest = blocks_end;
    }
    return IsValidUtf8OneByOne(bytes.substr(rest));
}

#endif

}  // namespace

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

bool IsValidUtf8OneByOne(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool IsValidUtf8(std::string_view bytes) {
#if defined(QUILLFEN_HAS_BLOCK_CHECK)
    static const bool has_block_instructions = __builtin_cpu_supports("ssse3");
    if (has_block_instructions) {
        return IsValidUtf8ByBlocks(bytes);
    }
#endif
    return IsValidUtf8OneByOne(bytes);
}

}  // namespace quillfen
