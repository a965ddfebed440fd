#include "core/system/file_reading.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "core/system/file_error.h"
#include "core/system/huge_pages.h"
#include "core/system/system_file.h"
#include "core/system/threads.h"

namespace quillfen {
namespace {

constexpr std::size_t kReadPiece = std::size_t{8} << 20;
constexpr std::size_t kFirstPipePiece = std::size_t{1} << 20;
// Pieces that threads claim; the size of a huge page, so that no two threads
// fault in the same one.
constexpr std::size_t kParallelReadPiece = std::size_t{2} << 20;
// The slices in which a piece is read when its bytes are watched: small
// enough to be still in the processor's own cache when they are looked at.
constexpr std::size_t kWatchedSlice = std::size_t{256} << 10;

// Reads from `descriptor` at `offset` until `bytes` is full or the end;
// returns how many bytes came.
std::size_t ReadAt(int descriptor, const std::filesystem::path& path, std::span<char> bytes,
                   std::size_t offset) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t count = ReadSomeAt(
            descriptor, path, {bytes.data() + got, std::min(kReadPiece, bytes.size() - got)},
            offset + got);
        if (count == 0) {
            break;
        }
        got += count;
    }
    return got;
}

// Where piece `index` of a read into `bytes` starts: pieces end where huge
// pages do, so that no two threads fault in the same one.
std::size_t PieceStart(const char* bytes, std::size_t expected, std::size_t index) {
    if (index == 0) {
        return 0;
    }
    const std::size_t first_end =
        kParallelReadPiece - reinterpret_cast<std::uintptr_t>(bytes) % kParallelReadPiece;
    return std::min(expected, first_end + (index - 1) * kParallelReadPiece);
}

// Reads the `expected` bytes of a regular file from `start` on into `bytes`, in pieces
// shared among threads: the copying and the fresh memory's page faults are
// the whole cost of reading a cached file. Each piece is read a slice at a
// time, each slice handed to `watcher` (when there is one) by the thread
// that read it, while it is still in that processor's cache. Returns how
// many bytes came, fewer when the file has shrunk since its size was taken.
std::size_t ReadPiecesAtOnce(int descriptor, const std::filesystem::path& path, char* bytes,
                             std::size_t expected, std::size_t start, WorkControl& control,
                             PieceWatcher* watcher) {
    std::size_t pieces = 0;
    while (PieceStart(bytes, expected, pieces) < expected) {
        ++pieces;
    }
    const auto threads = static_cast<unsigned>(
        std::min<std::size_t>(ThreadsFor(expected, kThreadsFromTextBytes), pieces));
    const std::size_t slice = watcher != nullptr ? kWatchedSlice : kParallelReadPiece;
    // The index of each piece's first slice.
    std::vector<std::size_t> first_slices(pieces + 1, 0);
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t size =
            PieceStart(bytes, expected, piece + 1) - PieceStart(bytes, expected, piece);
        first_slices[piece + 1] = first_slices[piece] + (size + slice - 1) / slice;
    }
    if (watcher != nullptr) {
        watcher->Expect(first_slices[pieces]);
    }
    std::vector<std::size_t> got(pieces, 0);
    std::atomic<std::size_t> next_piece = 0;
    RunOnThreads(threads, [&](unsigned) {
        for (std::size_t piece; (piece = next_piece++) < pieces;) {
            const std::size_t offset = PieceStart(bytes, expected, piece);
            const std::size_t end = PieceStart(bytes, expected, piece + 1);
            TouchPages(bytes + offset, end - offset);
            for (std::size_t at = offset, index = first_slices[piece]; at < end; ++index) {
                const std::size_t wanted = std::min(slice, end - at);
                const std::size_t count =
                    ReadAt(descriptor, path, {bytes + at, wanted}, start + at);
                if (watcher != nullptr && count > 0) {
                    watcher->Take(index, at, {bytes + at, count});
                }
                at += count;
                got[piece] += count;
                if (count < wanted) {
                    break;
                }
            }
            control.Report(static_cast<double>(end) / static_cast<double>(expected));
        }
    });
    std::size_t size = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        size += got[piece];
        if (size < PieceStart(bytes, expected, piece + 1)) {
            break;
        }
    }
    return size;
}

}  // namespace

FileReading FileReading::Open(const std::filesystem::path& path) {
    return FileReading(OpenRegularFileForReading(path), path);
}

FileReading FileReading::OpenFileOrStream(const std::filesystem::path& path) {
    return FileReading(OpenFileOrStreamForReading(path), path);
}

FileReading::FileReading(OpenedForReading opened, const std::filesystem::path& path)
    : owned_(std::move(opened.file)),
      descriptor_(owned_.descriptor()),
      path_(path),
      regular_(opened.regular),
      file_size_(opened.size) {}

FileReading::FileReading(int descriptor, std::filesystem::path name)
    : descriptor_(descriptor), path_(std::move(name)) {
    const DescriptorFacts facts = DescribeDescriptor(descriptor_, path_);
    regular_ = facts.regular;
    file_size_ = facts.size;
    // A regular file is read from where its descriptor stands (standard input
    // may be one, partly read already), and left standing at the end.
    if (regular_) {
        start_ = DescriptorOffset(descriptor_, path_);
    }
}

std::optional<std::uint64_t> FileReading::size() const {
    if (!regular_) {
        return std::nullopt;
    }
    return BytesFromStart();
}

std::string FileReading::Read(WorkControl& control, PieceWatcher* watcher) {
    std::string bytes = ReadToEnd(control, watcher);
    if (owned_.is_open()) {
        owned_.Close();
    }
    return bytes;
}

std::string FileReading::ReadToEnd(WorkControl& control, PieceWatcher* watcher) {
    std::string bytes;
    std::size_t size = 0;
    const auto start = static_cast<std::size_t>(start_);
    if (regular_) {
        // The size seen when the reading was made, one byte more so that the
        // end shows without growing; the pieces are written before the
        // string's size counts them, so no time goes into zeroing memory first.
        const auto expected = static_cast<std::size_t>(BytesFromStart());
        bytes.reserve(expected + 1);
        if (huge_pages_) {
            AdviseHugePages(bytes.data(), expected + 1);
        }
        // Nothing may be thrown out of resize_and_overwrite's operation: a
        // failed or stopped read is carried past it.
        std::exception_ptr failure;
        bytes.resize_and_overwrite(expected + 1, [&](char* data, std::size_t) {
            try {
                size =
                    ReadPiecesAtOnce(descriptor_, path_, data, expected, start, control, watcher);
            } catch (...) {
                failure = std::current_exception();
            }
            return size;
        });
        if (failure) {
            std::rethrow_exception(failure);
        }
        // Short of the size taken: cut by another program while it was read,
        // whatever size the file system tells now (one that caches sizes may
        // still tell the old one), unless its sizes mean nothing (Linux's
        // /sys overstates them): then that was all.
        if (size < expected && !IsOnPseudoFileSystem(descriptor_)) {
            throw FileError(FileOperation::kRead, path_, FileProblem::kChangedWhileRead);
        }
        char next = 0;
        if (size < expected || ReadAt(descriptor_, path_, {&next, 1}, start + size) == 0) {
            SetDescriptorOffset(descriptor_, start + size);
            return bytes;
        }
    }
    // The file has grown since its size was taken, or it is a pipe, which has
    // no size: read on until the end, growing as needed.
    bytes.resize(std::max(bytes.capacity(), size + kFirstPipePiece));
    while (true) {
        if (size == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const std::span<char> space(bytes.data() + size, std::min(kReadPiece, bytes.size() - size));
        std::size_t count = 0;
        if (regular_) {
            count = ReadAt(descriptor_, path_, space, start + size);
        } else {
            count = ReadSome(descriptor_, path_, space);
        }
        if (count == 0) {
            break;
        }
        size += count;
    }
    bytes.resize(size);
    if (regular_) {
        SetDescriptorOffset(descriptor_, start + size);
    }
    return bytes;
}

}  // namespace quillfen
