#include "core/system/windows/console.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "core/system/file_error.h"
#include "core/system/unfinished_utf8.h"
#include "core/system/windows/windows_error.h"

namespace quillfen {
namespace {

constexpr std::size_t kLargestPiece = std::size_t{1} << 30;

// Bytes of a UTF-8 character that a console write cut off, kept for the
// next write to the same stream.
struct ConsoleCarry {
    std::mutex mutex;
    std::string bytes;
};

ConsoleCarry& CarryOf(HANDLE handle) {
    static ConsoleCarry output;
    static ConsoleCarry error;
    return handle == ::GetStdHandle(STD_ERROR_HANDLE) ? error : output;
}

}  // namespace

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

void WriteUtf8ToConsole(HANDLE handle, const std::filesystem::path& name, std::string_view bytes) {
    ConsoleCarry& carry = CarryOf(handle);
    const std::lock_guard lock(carry.mutex);
    std::string text = std::exchange(carry.bytes, {});
    text.append(bytes);
    const std::size_t unfinished = UnfinishedUtf8Bytes(text);
    carry.bytes.assign(text, text.size() - unfinished, unfinished);
    text.resize(text.size() - unfinished);
    const std::wstring wide = WideFromUtf8(text);
    std::wstring_view left = wide;
    while (!left.empty()) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min(left.size(), kLargestPiece));
        if (::WriteConsoleW(handle, left.data(), piece, &written, nullptr) == 0) {
            ThrowLastWindowsError(FileOperation::kWrite, name);
        }
        // A console that takes nothing and reports no failure would hold
        // the writer here for ever.
        if (written == 0) {
            throw FileError(FileOperation::kWrite, name, std::make_error_code(std::errc::io_error));
        }
        left.remove_prefix(written);
    }
}

}  // namespace quillfen
