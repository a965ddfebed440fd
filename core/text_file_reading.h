#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/text_decoding.h"

namespace quillfen {

struct TextFileLines {
    std::vector<std::string> lines;
    TextEncoding encoding;
};

// Reads the file at `path` whole, decodes it (see DecodeText) and splits it
// into lines, each trimmed, blank lines kept as empty entries, in file order.
// Throws FileError when the file cannot be opened or read; since the file is
// read whole first, a failure hands on no line at all.
TextFileLines ReadTextFileLines(const std::filesystem::path& path,
                                const ProgressCallback& progress = {});

}  // namespace quillfen
