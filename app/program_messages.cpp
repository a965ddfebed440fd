/*
 * Encodes Qt text as UTF-8 for a C stream; errors go the same way, with a prefix and a line end.
 */
#include "app/program_messages.h"

#include <QByteArray>

#include "core/system/standard_streams.h"

void PrintText(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    quillfen::WriteTextToStream(stream,
                                {bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

void PrintError(const QString& message) {
    PrintText(stderr, QStringLiteral("quillfen: %1\n").arg(message));
}
