#pragma once

namespace quillfen {

// Whether the C library's character set (the LC_CTYPE category that the
// process has set) is UTF-8. On Windows, whether the process's code page is.
bool CharacterSetIsUtf8();

}  // namespace quillfen
