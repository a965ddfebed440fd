/*
 * Turns Windows error codes into standard C++ errors and converts text between UTF-8 and UTF-16. A
 * failed call's code is paired with one shared category object, which words it through the system
 * and maps common codes to portable conditions. The two converters each ask the API for the needed
 * length first and then fill a string of exactly that size. The category's messages pass through
 * the same conversion to become UTF-8.
 */
#include "core/system/windows/windows_error.h"

#include <windows.h>

#include <climits>

namespace quillfen {
namespace {

class WindowsErrorCategoryImpl : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int value) const override {
        // With ALLOCATE_BUFFER the system allocates the text and stores its address here, hence
        // the cast of a pointer to the pointer. IGNORE_INSERTS leaves placeholders such as %1
        // alone, as no arguments are supplied for them.
        wchar_t* text = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(value), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0 || text == nullptr) {
            // Unsigned, because codes are DWORDs: one with the top bit set would otherwise print
            // as negative.
            return "Error " + std::to_string(static_cast<unsigned>(value));
        }
        std::wstring_view wide(text, length);
        // The system's texts end in a line break and often a full stop.
        while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' ||
                                 wide.back() == L'.' || wide.back() == L' ')) {
            wide.remove_suffix(1);
        }
        // Converted before LocalFree, since `wide` only points into the system's buffer.
        std::string utf8 = Utf8FromWide(wide);
        ::LocalFree(text);
        return utf8;
    }

    // So that a caller may compare with std::errc as on POSIX.
    std::error_condition default_error_condition(int value) const noexcept override {
        switch (static_cast<DWORD>(value)) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
                return std::errc::no_such_file_or_directory;
            case ERROR_ACCESS_DENIED:
            case ERROR_SHARING_VIOLATION:
                return std::errc::permission_denied;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                return std::errc::no_space_on_device;
            case ERROR_NOT_ENOUGH_MEMORY:
            case ERROR_OUTOFMEMORY:
                return std::errc::not_enough_memory;
            case ERROR_BROKEN_PIPE:
            case ERROR_NO_DATA:
                return std::errc::broken_pipe;
            default:
                // Unmapped codes stay in this category, so they equal no std::errc value.
                return {value, *this};
        }
    }
};

}  // namespace

const std::error_category& WindowsErrorCategory() {
    // Error categories are compared by address, so the whole program must share this one object.
    static const WindowsErrorCategoryImpl category;
    return category;
}

// Call this straight after the failure: another API call in between may overwrite the code.
void ThrowLastWindowsError(FileOperation operation, const std::filesystem::path& path) {
    throw FileError(operation, path,
                    std::error_code(static_cast<int>(::GetLastError()), WindowsErrorCategory()));
}

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty()) {
        // The API treats a length of 0 as an error, so empty text is answered here.
        return {};
    }
    // The API counts in int, so at most INT_MAX bytes are converted.
    const int size = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    // Capped for the same reason as in WideFromUtf8, here in UTF-16 units.
    const int size = static_cast<int>(std::min<std::size_t>(wide.size(), INT_MAX));
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

}  // namespace quillfen
