/*
 * Cuts bytes up to 0x20, compared as unsigned so that UTF-8 bytes stay, off both ends of a view
 * without copying the text.
 */
#include "core/trim.h"

namespace quillfen {
namespace {

bool IsTrimmed(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && IsTrimmed(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace quillfen
