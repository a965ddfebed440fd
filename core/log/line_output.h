#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "core/log/line_pieces.h"

namespace quillfen {

// What became of lines written to an output.
enum class OutputEnd {
    kWritten,     // all of them reached it
    kReaderGone,  // the reading end of the pipe was closed (`| head`): stopped there
};

// Lines written to a descriptor one batch after another, each followed by
// `line_end`, gathered into pieces of about a megabyte; a line too long for a
// piece is written from where it lies, so that no line is ever copied whole.
// Throws FileError(kWrite), naming the output `name`, for any failure but a
// closed pipe. SIGPIPE must be ignored for a closed pipe to be seen as such
// instead of ending the process.
class LineWriter {
  public:
    LineWriter(int descriptor, std::filesystem::path name, std::string_view line_end);

    // Writes `lines`, or gathers them for the next piece; false once the
    // reader is gone, after which nothing more is written.
    bool Write(std::span<const std::string_view> lines);
    // Writes what is gathered; false once the reader is gone.
    bool Finish();

  private:
    bool WriteOut(std::string_view bytes);

    int descriptor_;
    std::filesystem::path name_;
    std::string_view line_end_;
    LinePieces pieces_;
    bool reader_gone_ = false;
};

// Writes each of `lines` followed by `line_end` to `descriptor`, as a
// LineWriter does.
OutputEnd WriteLines(int descriptor, const std::filesystem::path& name,
                     std::span<const std::string_view> lines, std::string_view line_end);

}  // namespace quillfen
