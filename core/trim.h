#pragma once

#include <string_view>

namespace quillfen {

// `text` without its leading and trailing spaces and control characters (every
// character up to U+0020). Inner characters stay. Works on UTF-8, where such
// characters are single bytes that never occur inside a longer sequence.
std::string_view Trim(std::string_view text);

}  // namespace quillfen
