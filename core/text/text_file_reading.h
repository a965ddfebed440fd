#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// What a decoded text will make, known before its lines are built.
struct TextShape {
    std::size_t lines = 0;
    std::size_t text_bytes = 0;
};

// Told the text's shape before the lines are built; may throw to stop the
// reading there.
using TextShapeCheck = std::function<void(const TextShape& shape)>;

// Reads the file at `path` whole, decodes it (see DecodeText) and splits it
// into lines, each trimmed, blank lines kept as empty entries, in file order.
// Throws FileError when the file cannot be opened or read; since the file is
// read whole first, a failure hands on no line at all.
TextFileLines ReadTextFileLines(const std::filesystem::path& path,
                                const ProgressCallback& progress = {},
                                const TextShapeCheck& check_shape = {});

// The file's text decoded (see DecodeText), not cut into lines: for a caller
// that goes through the lines once. Throws as ReadTextFileLines does.
DecodedText ReadDecodedTextFile(const std::filesystem::path& path);

// The same for what can be read from `descriptor` up to its end.
DecodedText ReadDecodedText(int descriptor, const std::filesystem::path& name);

}  // namespace quillfen
