#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/system/system_file.h"
#include "core/system/work_control.h"

namespace quillfen {

// Told of the bytes of a regular file read in pieces (see FileReading::Read)
// as they come in, so that they can be looked at while they are still in the
// processor's cache.
class PieceWatcher {
  public:
    virtual ~PieceWatcher() = default;
    // Before any piece, on the reading's own thread: at most how many there
    // will be.
    virtual void Expect(std::size_t pieces) = 0;
    // Piece `index`: `bytes`, which stand at `offset` from where the reading
    // started; pieces in the order of their indices stand one after the
    // other. Called by the thread that read them, right after; several
    // threads call it at once, the pieces in no order. Bytes read otherwise
    // (a pipe, the part of a file that grew while it was read) are not told
    // of, and a file that came up short leaves the pieces that did not come
    // untold.
    virtual void Take(std::size_t index, std::size_t offset, std::string_view bytes) = 0;
};

// Reading a file, or a descriptor from where it stands, up to its end, in two
// steps. Once made, it knows what the reading needs (whether it reads a
// regular file, which can be read at offsets, and how many bytes that holds),
// so that a caller can look at size() before any byte is read; Read() reads.
class FileReading {
  public:
    // Opens the regular file at `path`. Throws FileError(kOpen).
    static FileReading Open(const std::filesystem::path& path);
    // Opens `path` whatever it is but a folder, as cat does: a regular file
    // as Open does, a device, a FIFO or a pipe (/dev/fd/N) to be read as a
    // pipe is. Opening a FIFO waits for its writer. Throws FileError(kOpen).
    static FileReading OpenFileOrStream(const std::filesystem::path& path);
    // Reads `descriptor`, which stays the caller's, from where it stands;
    // `name` names it in errors. Throws FileError(kRead).
    FileReading(int descriptor, std::filesystem::path name);

    const std::filesystem::path& path() const { return path_; }
    // The bytes of a regular file from where the reading starts, as they
    // stood when it was made; nothing for a pipe or a device, which do not tell.
    std::optional<std::uint64_t> size() const;

    // Has a regular file's bytes read into memory in huge pages where the
    // system gives them. For memory that is given back soon after, as a
    // command's is: small pages fresh from the system cost a fault each and
    // as much again when given back (`quillfen --missing` on two files of
    // 24 MB took 41 ms with small pages, 34 with huge ones; of 240 MB, 223
    // against 134). Where memory is kept and more comes after, as in a
    // window's loads, huge pages came dearer than the small ones that the
    // process had had before (the right pane's load at 1M lines: 41 ms
    // against 30).
    void UseHugePages() { huge_pages_ = true; }

    // Reads up to the end, once. A regular file is read in pieces shared
    // among threads, and its descriptor left standing at its end; `control`
    // hears the share read so far, now and then, and stops the reading
    // between pieces; `watcher`, when given, hears of each piece. A file
    // that Open opened is closed. Throws FileError(kRead), with
    // FileProblem::kChangedWhileRead for a regular file that came up short of
    // its size, unless it lies on a file system whose sizes mean nothing
    // (IsOnPseudoFileSystem): another program cut it, and what came would be
    // a part of it; FileError(kClose).
    std::string Read(WorkControl& control = WorkControl::Unwatched(),
                     PieceWatcher* watcher = nullptr);

  private:
    FileReading(OpenedForReading opened, const std::filesystem::path& path);
    std::string ReadToEnd(WorkControl& control, PieceWatcher* watcher);
    std::uint64_t BytesFromStart() const { return file_size_ > start_ ? file_size_ - start_ : 0; }

    SystemFile owned_;
    int descriptor_ = -1;
    std::filesystem::path path_;
    bool regular_ = false;
    bool huge_pages_ = false;
    std::uint64_t file_size_ = 0;
    std::uint64_t start_ = 0;
};

}  // namespace quillfen
