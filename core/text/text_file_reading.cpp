#include "core/text/text_file_reading.h"

#include <algorithm>

#include "core/system/file_reading.h"
#include "core/text/line_splitting.h"

namespace quillfen {
namespace {

// Shares of the progress of reading a text file that reading its bytes and
// decoding them take; splitting the text into lines takes the rest.
constexpr double kShareOfReadingBytes = 0.4;
constexpr double kShareOfDecoding = 0.1;

void Report(const ProgressCallback& progress, double fraction) {
    if (progress) {
        progress(std::min(fraction, 1.0));
    }
}

TextFileLines DecodeAndSplit(std::string bytes, const ProgressCallback& progress,
                             const TextShapeCheck& check_shape) {
    DecodedText decoded = DecodeText(std::move(bytes));
    std::optional<std::size_t> line_count;
    if (check_shape) {
        const TextShape shape{CountLines(decoded.utf8), decoded.utf8.size()};
        check_shape(shape);
        line_count = shape.lines;
    }
    constexpr double kSplitStart = kShareOfReadingBytes + kShareOfDecoding;
    Report(progress, kSplitStart);
    TextFileLines result{
        SplitTrimmedLines(
            std::move(decoded.utf8), line_count,
            [&](double done) { Report(progress, kSplitStart + (1.0 - kSplitStart) * done); }),
        decoded.encoding, decoded.lines_in_other_encoding, decoded.damaged_lines,
        decoded.lines_with_nul};
    Report(progress, 1.0);
    return result;
}

}  // namespace

TextFileLines ReadTextFileLines(const std::filesystem::path& path, const ProgressCallback& progress,
                                const TextShapeCheck& check_shape) {
    Report(progress, 0.0);
    std::string bytes =
        ReadWholeFile(path, [&](double done) { Report(progress, kShareOfReadingBytes * done); });
    return DecodeAndSplit(std::move(bytes), progress, check_shape);
}

DecodedText ReadDecodedTextFile(const std::filesystem::path& path) {
    return DecodeText(ReadWholeFile(path, {}));
}

DecodedText ReadDecodedText(int descriptor, const std::filesystem::path& name) {
    return DecodeText(ReadToEnd(descriptor, name, {}));
}

}  // namespace quillfen
