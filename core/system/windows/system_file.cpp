// The files of system_file.h on Windows: opened through the wide API with
// sharing, kept as C runtime descriptors in binary mode so that the
// interface stays the same, and read, written, locked and synced through
// their handles.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "core/system/file_error.h"
#include "core/system/system_file.h"
#include "core/system/windows/console.h"
#include "core/system/windows/windows_error.h"

namespace quillfen {
namespace {

HANDLE HandleOf(int descriptor) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

DWORD ChunkSize(std::size_t bytes) {
    return static_cast<DWORD>(std::min<std::size_t>(bytes, std::size_t{1} << 30));
}

// Opens `path`, refusing a folder, and anything else that is not a file on
// a disk (a device such as NUL, a pipe) unless `streams_too`; `regular`
// tells which it was.
SystemFile OpenFile(const std::filesystem::path& path, DWORD access, DWORD disposition,
                    int descriptor_flags, bool streams_too, bool& regular) {
    // Other programs may read, write, rename and delete the file meanwhile,
    // as they may on POSIX.
    HANDLE handle =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw FileError(FileOperation::kOpen, path,
                            std::make_error_code(std::errc::is_a_directory));
        }
        ::SetLastError(error);
        ThrowLastWindowsError(FileOperation::kOpen, path);
    }
    regular = ::GetFileType(handle) == FILE_TYPE_DISK;
    if (!regular && !streams_too) {
        ::CloseHandle(handle);
        throw FileError(FileOperation::kOpen, path, FileProblem::kNotRegularFile);
    }
    const int descriptor =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), descriptor_flags | _O_BINARY);
    if (descriptor < 0) {
        ::CloseHandle(handle);
        throw FileError(FileOperation::kOpen, path,
                        std::make_error_code(std::errc::too_many_files_open));
    }
    return SystemFile(descriptor, path);
}

}  // namespace

bool CloseDescriptor(int descriptor) {
    return ::_close(descriptor) == 0;
}

OpenedForReading OpenRegularFileForReading(const std::filesystem::path& path) {
    bool regular = true;
    SystemFile file = OpenFile(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, false, regular);
    const std::uint64_t size = FileSize(file);
    return {std::move(file), size};
}

OpenedForReading OpenFileOrStreamForReading(const std::filesystem::path& path) {
    bool regular = true;
    SystemFile file = OpenFile(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, true, regular);
    if (!regular) {
        return {.file = std::move(file), .regular = false};
    }
    const std::uint64_t size = FileSize(file);
    return {std::move(file), size};
}

std::optional<SystemFile> TryOpenRegularFileForAppendingOnce(const std::filesystem::path& path) {
    // Writing too, not only appending, so that the last bytes can be taken
    // back; every write goes to the end (see WriteAll). A program that has the
    // file open without sharing writes (as editors and spreadsheets keep
    // what they show) shuts this open out until it lets go.
    bool regular = true;
    try {
        return OpenFile(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, _O_RDWR | _O_APPEND, false,
                        regular);
    } catch (const FileError& error) {
        if (error.code() ==
            std::error_code(static_cast<int>(ERROR_SHARING_VIOLATION), WindowsErrorCategory())) {
            return std::nullopt;
        }
        throw;
    }
}

void WriteAll(const SystemFile& file, std::string_view bytes, std::size_t& written) {
    written = 0;
    const HANDLE handle = HandleOf(file.descriptor());
    // Files are opened here for appending only; the end is where another
    // writer left it, and the daily log's lock is held meanwhile.
    LARGE_INTEGER end{};
    if (::SetFilePointerEx(handle, LARGE_INTEGER{}, &end, FILE_END) == 0) {
        ThrowLastWindowsError(FileOperation::kWrite, file.path());
    }
    while (written < bytes.size()) {
        DWORD count = 0;
        if (::WriteFile(handle, bytes.data() + written, ChunkSize(bytes.size() - written), &count,
                        nullptr) == 0) {
            ThrowLastWindowsError(FileOperation::kWrite, file.path());
        }
        written += count;
    }
}

bool WriteAllUnlessReaderGone(int descriptor, const std::filesystem::path& name,
                              std::string_view bytes) {
    const HANDLE handle = HandleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) {
        throw FileError(FileOperation::kWrite, name,
                        std::make_error_code(std::errc::bad_file_descriptor));
    }
    if (IsConsole(handle)) {
        WriteUtf8ToConsole(handle, name, bytes);
        return true;
    }
    while (!bytes.empty()) {
        DWORD count = 0;
        if (::WriteFile(handle, bytes.data(), ChunkSize(bytes.size()), &count, nullptr) == 0) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) {
                return false;
            }
            ThrowLastWindowsError(FileOperation::kWrite, name);
        }
        bytes.remove_prefix(count);
    }
    return true;
}

void CreateDirectoryIfMissing(const std::filesystem::path& directory) {
    if (::CreateDirectoryW(directory.c_str(), nullptr) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
        ThrowLastWindowsError(FileOperation::kCreateDirectory, directory);
    }
}

std::uint64_t FileSize(const SystemFile& file) {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(HandleOf(file.descriptor()), &size) == 0) {
        ThrowLastWindowsError(FileOperation::kRead, file.path());
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

char ByteAt(const SystemFile& file, std::uint64_t offset) {
    char byte = 0;
    if (ReadSomeAt(file.descriptor(), file.path(), {&byte, 1}, offset) != 1) {
        throw FileError(FileOperation::kRead, file.path(),
                        std::make_error_code(std::errc::io_error));
    }
    return byte;
}

DescriptorFacts DescribeDescriptor(int descriptor, const std::filesystem::path& path) {
    const HANDLE handle = HandleOf(descriptor);
    if (handle == INVALID_HANDLE_VALUE) {
        throw FileError(FileOperation::kRead, path,
                        std::make_error_code(std::errc::bad_file_descriptor));
    }
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return {};
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle, &size) == 0) {
        ThrowLastWindowsError(FileOperation::kRead, path);
    }
    return {.regular = true, .size = static_cast<std::uint64_t>(size.QuadPart)};
}

std::optional<PipeIdentity> PipeNamed(const std::filesystem::path&) {
    return std::nullopt;
}

std::optional<PipeIdentity> PipeOfDescriptor(int) {
    return std::nullopt;
}

bool IsOnPseudoFileSystem(int) {
    return false;
}

std::size_t ReadSomeAt(int descriptor, const std::filesystem::path& path, std::span<char> bytes,
                       std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    if (::ReadFile(HandleOf(descriptor), bytes.data(), ChunkSize(bytes.size()), &count, &at) == 0) {
        if (::GetLastError() == ERROR_HANDLE_EOF) {
            return 0;
        }
        ThrowLastWindowsError(FileOperation::kRead, path);
    }
    return count;
}

std::size_t ReadSome(int descriptor, const std::filesystem::path& path, std::span<char> bytes) {
    DWORD count = 0;
    if (::ReadFile(HandleOf(descriptor), bytes.data(), ChunkSize(bytes.size()), &count, nullptr) ==
        0) {
        // The writer of a pipe has closed it: the end.
        if (::GetLastError() == ERROR_BROKEN_PIPE) {
            return 0;
        }
        ThrowLastWindowsError(FileOperation::kRead, path);
    }
    return count;
}

std::uint64_t DescriptorOffset(int descriptor, const std::filesystem::path& path) {
    LARGE_INTEGER offset{};
    if (::SetFilePointerEx(HandleOf(descriptor), LARGE_INTEGER{}, &offset, FILE_CURRENT) == 0) {
        ThrowLastWindowsError(FileOperation::kRead, path);
    }
    return static_cast<std::uint64_t>(offset.QuadPart);
}

void SetDescriptorOffset(int descriptor, std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    ::SetFilePointerEx(HandleOf(descriptor), to, nullptr, FILE_BEGIN);
}

void SyncToDisk(const SystemFile& file) {
    if (::FlushFileBuffers(HandleOf(file.descriptor())) == 0 &&
        ::GetLastError() != ERROR_INVALID_HANDLE) {
        ThrowLastWindowsError(FileOperation::kWrite, file.path());
    }
}

void TakeBackLastBytesWritten(const SystemFile& file, std::size_t bytes) {
    const HANDLE handle = HandleOf(file.descriptor());
    LARGE_INTEGER our_end{};
    LARGE_INTEGER size{};
    if (::SetFilePointerEx(handle, LARGE_INTEGER{}, &our_end, FILE_CURRENT) != 0 &&
        ::GetFileSizeEx(handle, &size) != 0 && size.QuadPart == our_end.QuadPart &&
        our_end.QuadPart >= static_cast<LONGLONG>(bytes)) {
        LARGE_INTEGER cut{};
        cut.QuadPart = our_end.QuadPart - static_cast<LONGLONG>(bytes);
        if (::SetFilePointerEx(handle, cut, nullptr, FILE_BEGIN) != 0) {
            ::SetEndOfFile(handle);
        }
    }
}

namespace {

// Windows' locks are mandatory: a lock on the log's bytes would stop others
// from reading it. One byte far past any end stands for the whole file, so
// that the lock, like flock, only stops others who ask for it.
OVERLAPPED LockedByte() {
    OVERLAPPED byte{};
    byte.Offset = 0xFFFFFFFE;
    byte.OffsetHigh = 0x7FFFFFFF;
    return byte;
}

}  // namespace

bool ExclusiveFileLock::TryLockOnce(const SystemFile& file) {
    OVERLAPPED byte = LockedByte();
    if (::LockFileEx(HandleOf(file.descriptor()),
                     LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &byte) != 0) {
        return true;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION && ::GetLastError() != ERROR_IO_PENDING) {
        ThrowLastWindowsError(FileOperation::kWrite, file.path());
    }
    return false;
}

void ExclusiveFileLock::Unlock(const SystemFile& file) {
    OVERLAPPED byte = LockedByte();
    ::UnlockFileEx(HandleOf(file.descriptor()), 0, 1, 0, &byte);
}

}  // namespace quillfen
