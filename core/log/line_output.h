#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace quillfen {

// What became of lines written to an output.
enum class OutputEnd {
    Written,     // all of them reached it
    ReaderGone,  // the reading end of the pipe was closed (`| head`): stopped there
};

// Writes each of `lines` followed by `line_end` to `descriptor`, in pieces of
// about a megabyte. Throws FileError(Write), naming the output `name`, for any
// failure but a closed pipe. SIGPIPE must be ignored for a closed pipe to be
// seen as such instead of ending the process.
OutputEnd WriteLines(int descriptor, const std::filesystem::path& name,
                     std::span<const std::string_view> lines, std::string_view line_end);

// Writes `text` to `descriptor` whole, as WriteLines writes its pieces.
OutputEnd WriteText(int descriptor, const std::filesystem::path& name, std::string_view text);

}  // namespace quillfen
