/*
 * Does the file work through Linux system calls: opening, reading, writing, syncing and locking.
 * The opening functions share one helper, which checks what was opened and takes its size; the
 * others work on the descriptor that came of it, or on one the caller had. Failures that matter to
 * the caller are thrown as a FileError made from errno, so nothing that changes errno may come
 * between a failed call and ThrowLastError. The questions about pipes and file systems answer with
 * nothing or false instead.
 */
#include "core/system/system_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/system/file_error.h"

namespace quillfen {
namespace {

// Opens `path`, refusing a folder, and anything else that is not a regular
// file unless `streams_too`.
OpenedForReading OpenFile(const std::filesystem::path& path, int flags, bool streams_too) {
    // O_NONBLOCK keeps open() from waiting for a FIFO's other end where only
    // regular files are accepted; it has no effect on them.
    const int wait = streams_too ? 0 : O_NONBLOCK;
    int descriptor;
    do {
        // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY keeps a
        // terminal from becoming the controlling one. The mode 0666, less the umask, counts only
        // when O_CREAT makes the file.
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | wait, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        ThrowLastError(FileOperation::kOpen, path);
    }
    SystemFile file(descriptor, path);
    struct stat status = {};
    // Asked of the descriptor, not of the path, which may name another file by now.
    if (::fstat(descriptor, &status) != 0) {
        ThrowLastError(FileOperation::kOpen, path);
    }
    if (S_ISDIR(status.st_mode)) {
        throw FileError(FileOperation::kOpen, path,
                        std::make_error_code(std::errc::is_a_directory));
    }
    if (!S_ISREG(status.st_mode)) {
        if (!streams_too) {
            throw FileError(FileOperation::kOpen, path, FileProblem::kNotRegularFile);
        }
        return {.file = std::move(file), .regular = false};
    }
    return {std::move(file), static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0))};
}

}  // namespace

bool CloseDescriptor(int descriptor) {
    // Linux has released the descriptor even when close reports EINTR; closing again could hit one
    // that another thread has just been given.
    return ::close(descriptor) == 0 || errno == EINTR;
}

OpenedForReading OpenRegularFileForReading(const std::filesystem::path& path) {
    return OpenFile(path, O_RDONLY, false);
}

OpenedForReading OpenFileOrStreamForReading(const std::filesystem::path& path) {
    return OpenFile(path, O_RDONLY, true);
}

// O_APPEND puts each write at the end as it then stands, even when another program has appended in
// between.
std::optional<SystemFile> TryOpenRegularFileForAppendingOnce(const std::filesystem::path& path) {
    // Read access too, so that an unfinished last line can be found. No
    // other program can shut an open out here.
    return OpenFile(path, O_RDWR | O_APPEND | O_CREAT, false).file;
}

void WriteAll(const SystemFile& file, std::string_view bytes, std::size_t& written) {
    // Kept current after each write, so that the caller knows how much went out when a later one
    // throws: if 60 of 100 bytes are written and the next write fails, it stays at 60.
    written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(file.descriptor(), bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowLastError(FileOperation::kWrite, file.path());
        }
        written += static_cast<std::size_t>(count);
    }
}

bool WriteAllUnlessReaderGone(int descriptor, const std::filesystem::path& name,
                              std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            // EPIPE shows up only where SIGPIPE is ignored (IgnoreBrokenPipes); otherwise the
            // signal ends the process first.
            if (errno == EPIPE) {
                return false;
            }
            ThrowLastError(FileOperation::kWrite, name);
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

void CreateDirectoryIfMissing(const std::filesystem::path& directory) {
    // EEXIST passes, so that two programs making the folder at the same time both go on. Only the
    // last part of the path is made: a missing parent throws.
    if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST) {
        ThrowLastError(FileOperation::kCreateDirectory, directory);
    }
}

std::uint64_t FileSize(const SystemFile& file) {
    struct stat status = {};
    if (::fstat(file.descriptor(), &status) != 0) {
        ThrowLastError(FileOperation::kRead, file.path());
    }
    return static_cast<std::uint64_t>(status.st_size);
}

char ByteAt(const SystemFile& file, std::uint64_t offset) {
    char byte = 0;
    if (::pread(file.descriptor(), &byte, 1, static_cast<off_t>(offset)) != 1) {
        ThrowLastError(FileOperation::kRead, file.path());
    }
    return byte;
}

DescriptorFacts DescribeDescriptor(int descriptor, const std::filesystem::path& path) {
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        ThrowLastError(FileOperation::kRead, path);
    }
    if (!S_ISREG(status.st_mode)) {
        return {};
    }
    return {.regular = true,
            .size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0))};
}

namespace {

std::optional<PipeIdentity> PipeOf(const struct stat& status) {
    if (!S_ISFIFO(status.st_mode)) {
        return std::nullopt;
    }
    // Inode numbers are unique only within a device, so it takes both to tell two pipes apart.
    return PipeIdentity{.device = static_cast<std::uint64_t>(status.st_dev),
                        .node = static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<PipeIdentity> PipeNamed(const std::filesystem::path& path) {
    // Looked at without opening it, which would wait for a FIFO's writer.
    struct stat status = {};
    // stat follows links, so that /dev/fd/3 gives the same identity as PipeOfDescriptor(3).
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return PipeOf(status);
}

std::optional<PipeIdentity> PipeOfDescriptor(int descriptor) {
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return PipeOf(status);
}

bool IsOnPseudoFileSystem(int descriptor) {
    struct statfs system = {};
    if (::fstatfs(descriptor, &system) != 0) {
        // Taken for an ordinary file system, so that FileReading reports a file that came up short
        // instead of accepting it as whole.
        return false;
    }
    switch (static_cast<unsigned long>(system.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

std::size_t ReadSomeAt(int descriptor, const std::filesystem::path& path, std::span<char> bytes,
                       std::uint64_t offset) {
    while (true) {
        // pread neither uses nor moves the descriptor's own offset, which lets several threads
        // read through one descriptor. It may bring fewer bytes than asked before the end; only 0
        // means the end, so callers loop.
        const ssize_t count =
            ::pread(descriptor, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            ThrowLastError(FileOperation::kRead, path);
        }
    }
}

// For pipes and devices, where pread may be refused: each call goes on from where the last one
// stopped, so only one reader at a time gets the bytes in order. A pipe gives 0 once its writers
// have all closed it.
std::size_t ReadSome(int descriptor, const std::filesystem::path& path, std::span<char> bytes) {
    while (true) {
        const ssize_t count = ::read(descriptor, bytes.data(), bytes.size());
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            ThrowLastError(FileOperation::kRead, path);
        }
    }
}

std::uint64_t DescriptorOffset(int descriptor, const std::filesystem::path& path) {
    // Moving by nothing just tells the offset. A pipe has none and would throw here, so
    // FileReading asks only for regular files.
    const off_t offset = ::lseek(descriptor, 0, SEEK_CUR);
    if (offset < 0) {
        ThrowLastError(FileOperation::kRead, path);
    }
    return static_cast<std::uint64_t>(offset);
}

// Needed after reading with ReadSomeAt, which leaves the offset where it was: whoever shares the
// descriptor then goes on behind the bytes read.
void SetDescriptorOffset(int descriptor, std::uint64_t offset) {
    ::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET);
}

void SyncToDisk(const SystemFile& file) {
    // EINVAL means that the file is of a kind that cannot be synced, not that data was lost.
    if (::fsync(file.descriptor()) != 0 && errno != EINVAL) {
        ThrowLastError(FileOperation::kWrite, file.path());
    }
}

void TakeBackLastBytesWritten(const SystemFile& file, std::size_t bytes) {
    const off_t our_end = ::lseek(file.descriptor(), 0, SEEK_CUR);
    struct stat status = {};
    // Cuts only while our bytes are still the last ones. After 60 bytes appended to 1000,
    // `our_end` is 1060: a size of 1060 is cut back to 1000, but 1090 means that another program
    // has added 30 since, and the file is left as it is.
    if (our_end >= static_cast<off_t>(bytes) && ::fstat(file.descriptor(), &status) == 0 &&
        status.st_size == our_end) {
        [[maybe_unused]] const int ignored =
            ::ftruncate(file.descriptor(), our_end - static_cast<off_t>(bytes));
    }
}

bool ExclusiveFileLock::TryLockOnce(const SystemFile& file) {
    // LOCK_NB makes this a single try, the waiting being TryPatiently's. The lock holds off only
    // programs that ask for it with flock too.
    while (::flock(file.descriptor(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return false;
        }
        if (errno != EINTR) {
            ThrowLastError(FileOperation::kWrite, file.path());
        }
    }
    return true;
}

void ExclusiveFileLock::Unlock(const SystemFile& file) {
    ::flock(file.descriptor(), LOCK_UN);
}

}  // namespace quillfen
