// Any bytes, as two lines (cut at the first line feed): each line's case
// folding is what ICU's own folding of the whole line makes of it, bytes that
// are no character included; a line hashes as its folding does; and two lines
// are told the same exactly when ICU folds them to the same, the first line
// against the second and against itself in capitals.
#include <unicode/casemap.h>
#include <unicode/stringoptions.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/compare/case_folding.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// ICU's folding or capitals of all of `line`, or nothing where ICU fails.
template <typename Map>
std::string ByIcu(std::string_view line, Map&& map) {
    std::string out(line.size() * 3 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t length = map(line.data(), static_cast<std::int32_t>(line.size()), out.data(),
                                    static_cast<std::int32_t>(out.size()), status);
    Require(U_SUCCESS(status));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string FoldedByIcu(std::string_view line) {
    return ByIcu(line, [](const char* in, std::int32_t size, char* out, std::int32_t room,
                          UErrorCode& status) {
        return icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, in, size, out, room, nullptr, status);
    });
}

std::string CapitalsByIcu(std::string_view line) {
    return ByIcu(line, [](const char* in, std::int32_t size, char* out, std::int32_t room,
                          UErrorCode& status) {
        return icu::CaseMap::utf8ToUpper("", 0, in, size, out, room, nullptr, status);
    });
}

void CheckLine(std::string_view line) {
    const std::string folded = FoldedByIcu(line);
    std::string out;
    Require(quillfen::CaseFolded(line, out) == folded);
    Require(quillfen::HashCaseFolded(line, 3) == quillfen::HashCaseFolded(folded, 3));
    Require(quillfen::SameCaseFolded(line, folded));
}

void CheckPair(std::string_view a, std::string_view b) {
    const bool same = FoldedByIcu(a) == FoldedByIcu(b);
    Require(quillfen::SameCaseFolded(a, b) == same);
    Require(quillfen::SameCaseFolded(b, a) == same);
    if (same) {
        Require(quillfen::HashCaseFolded(a, 5) == quillfen::HashCaseFolded(b, 5));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = std::min(bytes.find('\n'), bytes.size());
    const std::string_view a = bytes.substr(0, cut);
    const std::string_view b = bytes.substr(std::min(cut + 1, bytes.size()));
    CheckLine(a);
    CheckLine(b);
    CheckPair(a, b);
    CheckPair(a, CapitalsByIcu(a));
    return 0;
}
