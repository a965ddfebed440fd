// Any bytes, decoded, split into lines and trimmed: the text is well-formed
// UTF-8 (both ways of checking agree on the input), valid UTF-8 input is kept as it stands
// unless its zero bytes show it to be UTF-16,
// splitting loses nothing of the text but its line ends, and trimmed lines have no blanks at their
// ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text/line_splitting.h"
#include "core/text/text_decoding.h"
#include "core/text/trim.h"
#include "core/text/utf8_validation.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool StartsWithMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF") || bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quillfen::DecodedText decoded = quillfen::DecodeText(std::string(bytes));
    const std::string_view text = decoded.utf8;
    Require(quillfen::IsValidUtf8(text));
    // Checking by blocks and one sequence at a time give the same answer.
    Require(quillfen::IsValidUtf8(bytes) == quillfen::IsValidUtf8OneByOne(bytes));
    if (!StartsWithMark(bytes) && quillfen::IsValidUtf8(bytes)) {
        const bool utf16 = decoded.encoding == quillfen::TextEncoding::kUtf16LittleEndian ||
                           decoded.encoding == quillfen::TextEncoding::kUtf16BigEndian;
        Require(utf16 ? bytes.find('\0') != std::string_view::npos : text == bytes);
    }
    // Every byte of input shows in the text: at least one character for each
    // two bytes (a pair, a UTF-16 unit), more for single ones.
    if (decoded.encoding == quillfen::TextEncoding::kCp949) {
        Require(text.size() >= size);
    }

    // The lines and their line ends put together are the text again.
    std::size_t at = 0;
    quillfen::ForEachLine(text, [&](std::string_view line) {
        Require(line.data() == text.data() + at);
        Require(line.find_first_of("\r\n") == std::string_view::npos);
        at += line.size();
        if (at < text.size()) {
            const bool crlf = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
            Require(crlf || text[at] == '\r' || text[at] == '\n');
            at += crlf ? 2 : 1;
        }
        const std::string_view trimmed = quillfen::Trim(line);
        Require(trimmed.data() >= line.data() &&
                trimmed.data() + trimmed.size() <= line.data() + line.size());
        Require(trimmed.empty() || (static_cast<unsigned char>(trimmed.front()) > 0x20 &&
                                    static_cast<unsigned char>(trimmed.back()) > 0x20));
    });
    Require(at == text.size());
    return 0;
}
