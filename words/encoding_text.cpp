/*
 * Builds the description in stages: each count that isn't zero wraps the text so far in a
 * translated pattern, so a translation can reorder the parts. UTF-8 with counts 3, 1 and 0 gives
 * "UTF-8 + CP949 (3줄), 깨진 문자가 있는 줄 1줄".
 */
#include "words/encoding_text.h"

#include <QCoreApplication>

namespace {

QString NameOf(quillfen::TextEncoding encoding) {
    const std::string_view name = quillfen::EncodingName(encoding);
    // The size goes along because a string_view need not end in a NUL.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QString DescribeEncoding(quillfen::TextEncoding encoding, std::size_t lines_in_other_encoding,
                         std::size_t damaged_lines, std::size_t lines_with_nul) {
    QString description = NameOf(encoding);
    if (lines_in_other_encoding != 0) {
        // The caller passes only a count, so the second name is derived: UTF-8 beside CP949, and
        // CP949 beside whatever else.
        const quillfen::TextEncoding other = encoding == quillfen::TextEncoding::kCp949
                                                 ? quillfen::TextEncoding::kUtf8
                                                 : quillfen::TextEncoding::kCp949;
        description = QCoreApplication::translate("Encodings", "%1 + %2 (%3줄)")
                          .arg(description, NameOf(other))
                          .arg(lines_in_other_encoding);
    }
    if (damaged_lines != 0) {
        description = QCoreApplication::translate("Encodings", "%1, 깨진 문자가 있는 줄 %2줄")
                          .arg(description)
                          .arg(damaged_lines);
    }
    if (lines_with_nul != 0) {
        description = QCoreApplication::translate("Encodings", "%1, NUL 바이트가 있는 줄 %2줄")
                          .arg(description)
                          .arg(lines_with_nul);
    }
    return description;
}
