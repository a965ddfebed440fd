/*
 * Builds a table of what each two-byte CP949 sequence decodes to, by running every lead and trail
 * byte in range through ICU once. The first Cp949Pairs triggers the build; it and all later ones
 * hold a pointer into the same static table, so a lookup needs no converter.
 */
#include "core/text/cp949_table.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace quillfen::detail {
namespace {

constexpr int kFirstLead = Cp949Pairs::kFirstLead;
constexpr int kLeadCount = Cp949Pairs::kLeadCount;
constexpr int kFirstTrail = Cp949Pairs::kFirstTrail;
constexpr int kTrailCount = Cp949Pairs::kTrailCount;

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenStrictConverter() {
    UErrorCode status = U_ZERO_ERROR;
    // ICU's "cp949" names an IBM table that differs from Windows' code page.
    Converter converter(ucnv_open("windows-949", &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("cannot load the CP949 converter: ") +
                                 u_errorName(status));
    }
    // By default ICU puts U+FFFD for invalid bytes, which would pass for a decoded character.
    // Stopping makes it an error, which DecodeOne turns into 0.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    return converter;
}

// The one UTF-16 unit that `bytes` decode to, or 0 when they are invalid or
// decode to anything else.
char16_t DecodeOne(UConverter* converter, const char* bytes, int length) {
    // Room for more than one unit, so that a longer result is seen in `count` and rejected.
    UChar units[4];
    UErrorCode status = U_ZERO_ERROR;
    // Clears any state that a failed pair before this one left in the converter.
    ucnv_reset(converter);
    const int32_t count = ucnv_toUChars(converter, units, 4, bytes, length, &status);
    return U_SUCCESS(status) && count == 1 ? static_cast<char16_t>(units[0]) : 0;
}

struct Cp949Table {
    std::array<char16_t, std::size_t{kLeadCount} * kTrailCount> pairs{};

    Cp949Table() {
        const Converter converter = OpenStrictConverter();
        for (int lead = 0; lead < kLeadCount; ++lead) {
            for (int trail = 0; trail < kTrailCount; ++trail) {
                const char bytes[2] = {static_cast<char>(kFirstLead + lead),
                                       static_cast<char>(kFirstTrail + trail)};
                // Must match the index in Cp949Pairs::operator(). Rows are 190 wide, so the pair
                // 0x82 0x42 lies at 1 * 190 + 1 = 191.
                pairs[static_cast<std::size_t>(lead) * kTrailCount + trail] =
                    DecodeOne(converter.get(), bytes, 2);
            }
        }
    }
};

const Cp949Table& Table() {
    // Initialised once even if several threads come first together. If the converter cannot be
    // loaded, the exception reaches the caller and the next call tries again.
    static const Cp949Table table;
    return table;
}

}  // namespace

Cp949Pairs::Cp949Pairs() : pairs_(Table().pairs.data()) {}

}  // namespace quillfen::detail
