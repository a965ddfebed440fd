#pragma once

#include <cstdint>

namespace quillfen::detail {

// The legacy Korean code page (Microsoft's code page 949, unified Hangul code),
// as ICU's "windows-949" converter defines it, decoded strictly. The table is
// built once, on first use.

// The character of each two-byte sequence, from a table to look up in
// directly: 0 for a pair that is no character.
class Cp949Pairs {
  public:
    Cp949Pairs();

    char16_t operator()(std::uint8_t lead, std::uint8_t trail) const {
        const unsigned row = lead - kFirstLead;
        const unsigned column = trail - kFirstTrail;
        return row < kLeadCount && column < kTrailCount ? pairs_[row * kTrailCount + column] : 0;
    }

    static constexpr unsigned kFirstLead = 0x81;
    static constexpr unsigned kLeadCount = 0xFE - kFirstLead + 1;
    static constexpr unsigned kFirstTrail = 0x41;
    static constexpr unsigned kTrailCount = 0xFE - kFirstTrail + 1;

  private:
    const char16_t* pairs_;
};

}  // namespace quillfen::detail
