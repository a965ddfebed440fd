#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillfen {

// Whether letters that differ only in case count as the same letter.
enum class LetterCase { kCounts, kIgnored };

// `line` under full Unicode case folding, the default one (not the Turkic
// one): "Straße" and "STRASSE" both become "strasse", "ΣΊΣΥΦΟΣ" and
// "σίσυφος" both "σίσυφοσ"; Hangul and full-width letters' width stay as they
// are. `line` itself when folding leaves a line of ASCII, characters of two
// bytes (Latin, Greek, Cyrillic...) and Hangul syllables so; else made in
// `out`, whose room is reused.
std::string_view CaseFolded(std::string_view line, std::string& out);

// The line hash (HashLine) of `line` case-folded.
std::uint64_t HashCaseFolded(std::string_view line, std::uint64_t seed);

// Whether `a` and `b` are the same once case-folded.
bool SameCaseFolded(std::string_view a, std::string_view b);

}  // namespace quillfen
