#pragma once

// Test and benchmark helpers: lines kept as strings, handed on as views.

#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

// Views of `texts`, for the functions that take lines as views; `texts` must
// outlive them.
inline std::vector<std::string_view> ViewsOf(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

// Copies of `views`.
template <typename Views>
std::vector<std::string> StringsOf(const Views& views) {
    return {views.begin(), views.end()};
}

}  // namespace quillfen
