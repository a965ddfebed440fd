#pragma once

#include <filesystem>
#include <string_view>

namespace quillfen {

// Owns one open file descriptor and closes it when it goes out of scope.
// Close() closes it early and reports the result, since a write error can first
// show at close.
class PosixFile {
  public:
    PosixFile() = default;
    PosixFile(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path)) {}
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile();

    bool is_open() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    const std::filesystem::path& path() const { return path_; }

    // Throws FileError(Close) when the system reports a failure.
    void Close();

  private:
    int descriptor_ = -1;
    std::filesystem::path path_;
};

// Opens `path` for reading and refuses anything that is not a regular file, so
// that a FIFO or a device never blocks the caller. Throws FileError(Open).
PosixFile OpenRegularFileForReading(const std::filesystem::path& path);

// Opens `path` for appending at its end (and for reading), creating it when missing; refuses
// anything that is not a regular file. Throws FileError(Open).
PosixFile OpenRegularFileForAppending(const std::filesystem::path& path);

// Writes all of `bytes`, continuing after short writes. Throws FileError(Write)
// and sets `written` to the number of bytes that reached the file.
void WriteAll(const PosixFile& file, std::string_view bytes, std::size_t& written);

}  // namespace quillfen
