#include "core/text_file_reading.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/file_error.h"
#include "core/huge_pages.h"
#include "core/line_splitting.h"
#include "core/posix_file.h"

namespace quillfen {
namespace {

constexpr std::size_t kReadPiece = std::size_t{8} << 20;
constexpr std::size_t kFirstPipePiece = std::size_t{1} << 20;

// Shares of the progress of reading a text file that reading its bytes and
// decoding them take; splitting the text into lines takes the rest.
constexpr double kShareOfReadingBytes = 0.4;
constexpr double kShareOfDecoding = 0.1;

void Report(const ProgressCallback& progress, double fraction) {
    if (progress) {
        progress(std::min(fraction, 1.0));
    }
}

// Reads `descriptor` up to its end; `path` names it in errors.
std::string ReadToEnd(int descriptor, const std::filesystem::path& path,
                      const ProgressCallback& progress) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ThrowLastError(FileOperation::Read, path);
    }
    // A pipe has no size: it starts small and grows.
    const auto expected = static_cast<std::size_t>(
        S_ISREG(status.st_mode) ? std::max<off_t>(status.st_size, 0) : kFirstPipePiece);
    // One byte more than expected, so that the end shows without growing.
    std::string bytes;
    bytes.reserve(expected + 1);
    AdviseHugePages(bytes.data(), bytes.capacity());
    bytes.resize(expected + 1);
    std::size_t size = 0;
    // The file may grow or shrink while it is read: read until its end, not
    // just the size seen at the start.
    while (true) {
        if (size == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const std::size_t wanted = std::min(kReadPiece, bytes.size() - size);
        const ssize_t count = ::read(descriptor, bytes.data() + size, wanted);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowLastError(FileOperation::Read, path);
        }
        if (count == 0) {
            break;
        }
        size += static_cast<std::size_t>(count);
        if (expected > 0) {
            Report(progress, kShareOfReadingBytes * static_cast<double>(size) /
                                 static_cast<double>(expected));
        }
    }
    bytes.resize(size);
    return bytes;
}

std::string ReadWholeFile(const std::filesystem::path& path, const ProgressCallback& progress) {
    PosixFile file = OpenRegularFileForReading(path);
    std::string bytes = ReadToEnd(file.descriptor(), path, progress);
    file.Close();
    return bytes;
}

TextFileLines DecodeAndSplit(std::string bytes, const ProgressCallback& progress,
                             const TextShapeCheck& check_shape) {
    DecodedText decoded = DecodeText(std::move(bytes));
    std::optional<std::size_t> line_count;
    if (check_shape) {
        TextShape shape{0, decoded.utf8.size(), 0};
        ForEachLine(decoded.utf8, [&](std::string_view line) {
            ++shape.lines;
            shape.longest_line = std::max(shape.longest_line, line.size());
        });
        check_shape(shape);
        line_count = shape.lines;
    }
    constexpr double kSplitStart = kShareOfReadingBytes + kShareOfDecoding;
    Report(progress, kSplitStart);
    TextFileLines result{
        SplitTrimmedLines(
            std::move(decoded.utf8), line_count,
            [&](double done) { Report(progress, kSplitStart + (1.0 - kSplitStart) * done); }),
        decoded.encoding, decoded.lines_in_other_encoding};
    Report(progress, 1.0);
    return result;
}

}  // namespace

TextFileLines ReadTextFileLines(const std::filesystem::path& path, const ProgressCallback& progress,
                                const TextShapeCheck& check_shape) {
    Report(progress, 0.0);
    return DecodeAndSplit(ReadWholeFile(path, progress), progress, check_shape);
}

TextFileLines ReadTextLines(int descriptor, const std::filesystem::path& name) {
    return DecodeAndSplit(ReadToEnd(descriptor, name, {}), {}, {});
}

}  // namespace quillfen
