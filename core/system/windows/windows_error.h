#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "core/system/file_error.h"

namespace quillfen {

// Windows' error codes (GetLastError), worded by the system in the user's
// language, as UTF-8.
const std::error_category& WindowsErrorCategory();

// Throws a FileError for `path` with the reason in GetLastError().
[[noreturn]] void ThrowLastWindowsError(FileOperation operation, const std::filesystem::path& path);

// UTF-8 and UTF-16 for the wide API; bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace quillfen
