#include "core/text/text_file_reading.h"

#include <algorithm>

#include "core/system/file_reading.h"
#include "core/text/line_splitting.h"

namespace quillfen {
namespace {

// Share of the progress of reading a text that reading its bytes takes;
// decoding them takes the rest.
constexpr double kShareOfReadingBytes = 0.8;

void Report(const ProgressCallback& progress, double fraction) {
    if (progress) {
        progress(std::min(fraction, 1.0));
    }
}

}  // namespace

DecodedText ReadDecodedText(FileReading file, const ProgressCallback& progress) {
    Report(progress, 0.0);
    DecodedText decoded =
        DecodeText(file.Read([&](double done) { Report(progress, kShareOfReadingBytes * done); }));
    Report(progress, 1.0);
    return decoded;
}

TextFileLines SplitDecodedText(DecodedText text, std::optional<std::size_t> line_count,
                               const ProgressCallback& progress) {
    return {SplitTrimmedLines(std::move(text.utf8), line_count, progress), text.encoding,
            text.lines_in_other_encoding, text.damaged_lines, text.lines_with_nul};
}

}  // namespace quillfen
