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

}  // namespace

TextFileLines ReadTextFileLines(FileReading file, const ProgressCallback& progress) {
    Report(progress, 0.0);
    DecodedText decoded =
        DecodeText(file.Read([&](double done) { Report(progress, kShareOfReadingBytes * done); }));
    constexpr double kSplitStart = kShareOfReadingBytes + kShareOfDecoding;
    Report(progress, kSplitStart);
    TextFileLines result{
        SplitTrimmedLines(
            std::move(decoded.utf8), std::nullopt,
            [&](double done) { Report(progress, kSplitStart + (1.0 - kSplitStart) * done); }),
        decoded.encoding, decoded.lines_in_other_encoding, decoded.damaged_lines,
        decoded.lines_with_nul};
    Report(progress, 1.0);
    return result;
}

DecodedText ReadDecodedText(FileReading file) {
    return DecodeText(file.Read());
}

}  // namespace quillfen
