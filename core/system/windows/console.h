#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

namespace quillfen {

// Whether `handle` is a console, which is written in UTF-16.
bool IsConsole(HANDLE handle);

// Writes the UTF-8 `bytes` to the console `handle` in UTF-16, so that Korean
// reads right whatever its code page, in pieces as the console takes them.
// The first bytes of a UTF-8 character that `bytes` cuts off at its end are
// kept for the next write to the same console. Throws FileError(kWrite),
// naming `name`, when the console refuses.
void WriteUtf8ToConsole(HANDLE handle, const std::filesystem::path& name, std::string_view bytes);

}  // namespace quillfen
