#pragma once

#include <cstddef>

#include "core/system/file_reading.h"
#include "core/system/progress.h"
#include "core/text/line_list.h"
#include "core/text/text_decoding.h"

namespace quillfen {

struct TextFileLines {
    LineList lines;
    TextEncoding encoding;
    // For a file whose lines are partly in the other encoding: how many (see
    // DecodedText).
    std::size_t lines_in_other_encoding = 0;
    // Lines that hold a unit that is no character, and lines read in bytes
    // that hold a NUL byte (see DecodedText).
    std::size_t damaged_lines = 0;
    std::size_t lines_with_nul = 0;
};

// Reads `file` whole (see FileReading), decodes it (see DecodeText) and
// splits it into lines, each trimmed, blank lines kept as empty entries, in
// file order. Throws FileError when the file cannot be read; since the file
// is read whole first, a failure hands on no line at all.
TextFileLines ReadTextFileLines(FileReading file, const ProgressCallback& progress = {});

// The file's text decoded (see DecodeText), not cut into lines: for a caller
// that goes through the lines once. Throws as ReadTextFileLines does.
DecodedText ReadDecodedText(FileReading file);

}  // namespace quillfen
