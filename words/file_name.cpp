/*
 * Converts file names between the system's form and QString, and spells them for display. Outside
 * Windows, arguments, paths and URLs all come in through FileNameFromBytes, and FilePath goes back
 * through FileNameBytes; on Windows those conversions stay in UTF-16 and skip both. Displayed
 * names are for reading only: a \xHH in them is four ordinary characters, which FilePath would not
 * turn back into a byte.
 */
#include "words/file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <string_view>

#include "core/text/utf8_validation.h"

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool IsEscapedByte(QChar character) {
    return character.unicode() >= kFirstEscape && character.unicode() <= kLastEscape;
}

}  // namespace

QString FileNameFromBytes(const QByteArray& bytes) {
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    QString name;
    // Enough for any input: no UTF-8 sequence gives more UTF-16 units than it has bytes.
    name.reserve(bytes.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = quillfen::Utf8SequenceLength(text, at);
        // Zero means no valid sequence starts here. Bytes 61 B0 62 become 'a', U+DCB0, 'b'.
        if (length == 0) {
            // Only bytes from 0x80 up can fail to be UTF-8.
            name += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[at])));
            // One byte only, so that the next is tried as the start of a character.
            ++at;
        } else {
            name += QString::fromUtf8(text.data() + at, static_cast<qsizetype>(length));
            at += length;
        }
    }
    return name;
}

QByteArray FileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype from = 0;
    // Runs one past the end so that the text after the last escape is written too.
    for (qsizetype at = 0; at <= name.size(); ++at) {
        if (at == name.size() || IsEscapedByte(name.at(at))) {
            bytes += name.mid(from, at - from).toUtf8();
            if (at < name.size()) {
                bytes += static_cast<char>(name.at(at).unicode() - 0xDC00);
            }
            from = at + 1;
        }
    }
    return bytes;
}

QString DisplayedFileName(const QString& name) {
    QString shown;
    shown.reserve(name.size());
    for (const QChar character : QDir::toNativeSeparators(name)) {
        if (IsEscapedByte(character)) {
            // Escapes stand for 0x80 to 0xFF, so the number has two digits without padding: U+DCB0
            // shows as \xB0.
            shown +=
                QStringLiteral("\\x") + QString::number(character.unicode() - 0xDC00, 16).toUpper();
        } else {
            shown += character;
        }
    }
    return shown;
}

QString DisplayedBaseName(const QString& name) {
#ifdef _WIN32
    const qsizetype folder_end = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
#else
    const qsizetype folder_end = name.lastIndexOf(u'/');
#endif
    // With no separator the index is -1, and the whole name is kept. The cut comes before the
    // escapes are spelled out, or on Windows their backslashes would count as separators.
    return DisplayedFileName(name.mid(folder_end + 1));
}

std::filesystem::path FilePath(const QString& name) {
#ifdef _WIN32
    return std::filesystem::path(name.toStdU16String());
#else
    return std::filesystem::path(FileNameBytes(name).toStdString());
#endif
}

QString FileNameOf(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdU16String(path.u16string());
#else
    return FileNameFromBytes(QByteArray(path.c_str()));
#endif
}

std::filesystem::path StandardStreamName(int descriptor) {
    QString name;
    switch (descriptor) {
        case 0:
            name = QCoreApplication::translate("FileName", "표준 입력");
            break;
        case 1:
            name = QCoreApplication::translate("FileName", "표준 출력");
            break;
        // Any descriptor other than 0 and 1 gets the name of standard error.
        default:
            name = QCoreApplication::translate("FileName", "표준 오류");
            break;
    }
    return FilePath(name);
}

QStringList ProgramArguments(int argc, char* argv[]) {
#ifdef _WIN32
    static_cast<void>(argc);
    static_cast<void>(argv);
    // Qt needs the application object to exist before this call.
    return QCoreApplication::arguments();
#else
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << FileNameFromBytes(QByteArray(argv[i]));
    }
    return arguments;
#endif
}

QString FileNameOfUrl(const QUrl& url) {
#ifdef _WIN32
    // Windows' names are UTF-16, which the URL carries whole.
    return url.toLocalFile();
#else
    // The path's bytes as the URL carries them, percent-encoded: a name
    // that is not UTF-8 stays the name it is.
    return FileNameFromBytes(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
#endif
}
