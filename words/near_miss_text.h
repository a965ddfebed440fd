#pragma once

#include <QString>

#include "core/compare/near_miss.h"

// What tells a missing line from the right line of the same loose form, in
// the user's language: "대소문자", "끝에 U+00A0 NO-BREAK SPACE", ...
QString DescribeDifference(const quillfen::Difference& difference);
