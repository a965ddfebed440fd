#include "core/text/text_file_reading.h"

#include "core/system/file_reading.h"
#include "core/text/line_splitting.h"
#include "core/text/piece_checks.h"

namespace quillfen {
namespace {

// Share of the progress of reading a text that reading its bytes takes;
// decoding them takes the rest.
constexpr double kShareOfReadingBytes = 0.8;

}  // namespace

DecodedText ReadDecodedText(FileReading file, WorkControl& control) {
    control.Report(0.0);
    WorkControl reading = control.Part(0.0, kShareOfReadingBytes);
    // Each piece checked by the thread that read it, while it is in the cache.
    PieceChecks checks;
    std::string bytes = file.Read(reading, &checks);
    const std::optional<BytesFacts> facts = checks.Of(bytes);
    DecodedText decoded = DecodeText(std::move(bytes), facts);
    control.Report(1.0);
    return decoded;
}

TextFileLines SplitDecodedText(DecodedText text, WorkControl& control) {
    return {SplitTrimmedLines(std::move(text.utf8), std::move(text.line_runs), control),
            text.encoding, text.lines_in_other_encoding, text.damaged_lines, text.lines_with_nul};
}

}  // namespace quillfen
