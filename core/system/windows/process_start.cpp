#include "core/system/process_start.h"

#include <windows.h>

#include <string>

#include "core/system/windows/windows_error.h"

namespace quillfen {

std::filesystem::path ThisProgramsFolder() {
    std::wstring name(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return ".";
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

bool IsRunnable(const std::filesystem::path& program) {
    const DWORD attributes = ::GetFileAttributesW(program.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Windows cannot replace a process: the window program starts on its own
// with this one's command line, less this program's name, and this one ends.
std::error_code HandOverTo(const std::filesystem::path& program, char*[]) {
    std::wstring command_line = L"\"" + program.wstring() + L"\"";
    const wchar_t* const ours = ::GetCommandLineW();
    // This program's own name: quoted, or up to the first blank.
    const wchar_t* rest = ours;
    if (*rest == L'"') {
        for (++rest; *rest != L'\0' && *rest != L'"'; ++rest) {
        }
        if (*rest == L'"') {
            ++rest;
        }
    } else {
        while (*rest != L'\0' && *rest != L' ' && *rest != L'\t') {
            ++rest;
        }
    }
    command_line += rest;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &started) == 0) {
        return {static_cast<int>(::GetLastError()), WindowsErrorCategory()};
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return {};
}

}  // namespace quillfen
