#pragma once

#include <QString>

#include "core/text/text_decoding.h"

// What a file was read as, for the user: `encoding`'s name, for a mixed text
// both names with the other one's line count ("UTF-8 + CP949 (3줄)"), and
// the count of damaged lines when there are any ("UTF-16 LE, 깨진 문자가
// 있는 줄 1줄"), and of lines that hold a NUL byte ("UTF-8, NUL 바이트가 있는
// 줄 3줄"), in the user's language.
QString DescribeEncoding(quillfen::TextEncoding encoding, std::size_t lines_in_other_encoding,
                         std::size_t damaged_lines = 0, std::size_t lines_with_nul = 0);
