#pragma once

#include <cstddef>

#include "core/system/file_reading.h"
#include "core/system/work_control.h"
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

// Reads `file` whole (see FileReading) and decodes it (see DecodeText), not
// yet cut into lines; `control` hears the share done now and then, and stops
// the reading (see FileReading::Read). Throws FileError when the file cannot
// be read.
DecodedText ReadDecodedText(FileReading file, WorkControl& control = WorkControl::Unwatched());

// The lines of `text`, each trimmed, blank lines kept as empty entries, in
// order, split by the runs that its decoding cut, their lines counted unless
// the caller has counted them, with what the decoding found (see
// SplitTrimmedLines, which takes `control`).
TextFileLines SplitDecodedText(DecodedText text, WorkControl& control = WorkControl::Unwatched());

}  // namespace quillfen
