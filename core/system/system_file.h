#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace quillfen {

// Owns one open file descriptor and closes it when it goes out of scope.
// Close() closes it early and reports the result, since a write error can first
// show at close.
class SystemFile {
  public:
    SystemFile() = default;
    SystemFile(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path)) {}
    SystemFile(SystemFile&& other) noexcept;
    SystemFile& operator=(SystemFile&& other) noexcept;
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;
    ~SystemFile();

    bool is_open() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

    // Throws FileError(kClose) when the system reports a failure.
    void Close();

  private:
    int descriptor_ = -1;
    std::filesystem::path path_;
};

// Closes `descriptor`; false, with the reason in errno, when the system
// reports a failure. The descriptor is gone either way.
bool CloseDescriptor(int descriptor);

// A file opened for reading, and a regular file's size as it was when
// opened, taken from the open file itself.
struct OpenedForReading {
    SystemFile file;
    std::uint64_t size = 0;
    // False for a device, a FIFO or a pipe: no size, to be read as a pipe
    // is, from where it stands up to its end.
    bool regular = true;
};

// Opens `path` for reading and refuses anything that is not a regular file, so
// that a FIFO or a device never blocks the caller. Throws FileError(kOpen).
OpenedForReading OpenRegularFileForReading(const std::filesystem::path& path);

// Opens `path` for reading whatever it is but a folder, as cat does: a
// regular file, a device (/dev/null, NUL), a FIFO, a pipe (a process
// substitution's /dev/fd/N). Opening a FIFO waits for its writer, and
// reading a device or a pipe may wait too. Throws FileError(kOpen).
OpenedForReading OpenFileOrStreamForReading(const std::filesystem::path& path);

// Opens `path` for appending at its end (and for reading), creating it when missing; refuses
// anything that is not a regular file. While another program has the file open in a way that
// shuts writers out (Windows' sharing modes: an editor or a spreadsheet that holds the file; Linux
// has none), waits for it as for the lock: one that holds on beyond `patience` is
// FileError(kOpen, kHeldOpenByAnotherProgram). Throws FileError(kOpen).
SystemFile OpenRegularFileForAppending(const std::filesystem::path& path,
                                       std::chrono::milliseconds patience);

// Each system's own: one try at that open; nothing when another program's
// sharing shuts it out. Throws FileError(kOpen) on any other failure.
std::optional<SystemFile> TryOpenRegularFileForAppendingOnce(const std::filesystem::path& path);

// Writes all of `bytes`, continuing after short writes. Throws FileError(kWrite)
// and sets `written` to the number of bytes that reached the file.
void WriteAll(const SystemFile& file, std::string_view bytes, std::size_t& written);

// The same on a descriptor that may be a pipe (`name` in errors): false when
// its reader has gone.
bool WriteAllUnlessReaderGone(int descriptor, const std::filesystem::path& name,
                              std::string_view bytes);

// Creates the folder `directory` unless it exists. Throws
// FileError(kCreateDirectory).
void CreateDirectoryIfMissing(const std::filesystem::path& directory);

// The open file's size, and the byte at `offset` in it. Throw FileError(kRead).
std::uint64_t FileSize(const SystemFile& file);
char ByteAt(const SystemFile& file, std::uint64_t offset);

// What reading a descriptor to its end needs to know of it: whether it is a
// regular file, which can be read at offsets, and if so its size. Throws
// FileError(kRead).
struct DescriptorFacts {
    bool regular = false;
    std::uint64_t size = 0;
};
DescriptorFacts DescribeDescriptor(int descriptor, const std::filesystem::path& path);

// Which named pipe (FIFO) `path` names, or standard input's `descriptor` is,
// so that one pipe given twice is found before it is read: two readers of
// one pipe would each get some of its bytes, at random. Nothing for any
// other kind of file, each of whose readers gets it whole, and where the
// system cannot tell. On Windows every open of a named pipe is a pipe of
// its own, and standard input's has no name: nothing.
struct PipeIdentity {
    std::uint64_t device = 0;
    std::uint64_t node = 0;
    bool operator==(const PipeIdentity&) const = default;
};
std::optional<PipeIdentity> PipeNamed(const std::filesystem::path& path);
std::optional<PipeIdentity> PipeOfDescriptor(int descriptor);

// Whether the open file lies on a file system whose sizes say nothing of
// what a read gives: Linux's procfs, sysfs and their kin, which tell 0 or
// 4096 bytes for a file of one line. Elsewhere a read that ends short of the
// size is a file cut while it was read, even where the size seen stays the
// old one for a while (FUSE, SMB, NFS). Windows has none such. False when
// the system cannot tell.
bool IsOnPseudoFileSystem(int descriptor);

// One read into `bytes`, at `offset` of a regular file or from where a pipe
// stands; fewer bytes than asked are not the end, none are. Throw
// FileError(kRead).
std::size_t ReadSomeAt(int descriptor, const std::filesystem::path& path, std::span<char> bytes,
                       std::uint64_t offset);
std::size_t ReadSome(int descriptor, const std::filesystem::path& path, std::span<char> bytes);

// Where the next read or write of a regular file's descriptor starts, and
// moving it. DescriptorOffset throws FileError(kRead); a failed move is left
// unreported, as the reading it follows is done.
std::uint64_t DescriptorOffset(int descriptor, const std::filesystem::path& path);
void SetDescriptorOffset(int descriptor, std::uint64_t offset);

// Asks the system to put what was written to the file on the disk; a file
// that cannot be synced (a pipe, some file systems) is left as it is. Throws
// FileError(kWrite).
void SyncToDisk(const SystemFile& file);

// Cuts the last `bytes` off the file, but only while it still ends where this
// descriptor's own writes ended. Best effort: a failure is not reported.
void TakeBackLastBytesWritten(const SystemFile& file, std::size_t bytes);

// Holds an exclusive lock on an open file for as long as it lives. The lock
// stops only the other writers that ask for it, never a reader. One that
// another holder keeps beyond `patience` is FileError(kWrite,
// kLockedByAnotherProgram).
class ExclusiveFileLock {
  public:
    ExclusiveFileLock(const SystemFile& file, std::chrono::milliseconds patience);
    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  private:
    // Each system's own: one try, true when the lock is taken, false when
    // another holds it; throws FileError(kWrite) on any other failure.
    static bool TryLockOnce(const SystemFile& file);
    static void Unlock(const SystemFile& file);

    const SystemFile& file_;
};

}  // namespace quillfen
