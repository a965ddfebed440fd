/*
 * Decides whether the memory left will do for a file and words the refusal when it will not. Two
 * checks estimate the bytes needed, one from the file's size and one from its counted lines, and
 * compare that with a share of what is available; they return the message, or nothing when there
 * is room. The two Refuse functions turn such a message into an exception that names the file.
 */
#include "ui/pane_capacity.h"

#include "words/file_name.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// What a line costs beside its bytes, on the safe side: the pane's slot of
// it (4 to 16 bytes) and the views a comparison takes of both panes and its
// set of the right one.
constexpr std::uint64_t kBytesPerEntry = 80;
constexpr std::uint64_t kBytesPerUtf8Byte = 1;
constexpr std::uint64_t kReadingCostPerFileByte = 3;
// Leave a share of what is free to the rest of the system and the window.
constexpr double kUsableShare = 0.8;

QString Megabytes(std::uint64_t bytes) {
    // Adding half a megabyte (1 << 19) before the shift rounds to the nearest: 1.5 MB shows as 2,
    // and anything under half a megabyte as 0.
    return QString::number((bytes + (1 << 19)) >> 20);
}

std::uint64_t Usable(std::uint64_t available) {
    return static_cast<std::uint64_t>(static_cast<double>(available) * kUsableShare);
}

}  // namespace

std::uint64_t PaneBytesNeeded(std::uint64_t entries, std::uint64_t utf8_bytes) {
    // A million lines of 20 bytes each come to 80 + 20 = 100 million bytes, so for short lines the
    // count weighs more than the text.
    return entries * kBytesPerEntry + utf8_bytes * kBytesPerUtf8Byte;
}

std::optional<QString> WhyFileTooLargeToRead(std::uint64_t file_bytes, std::uint64_t available) {
    const std::uint64_t needed = file_bytes * kReadingCostPerFileByte;
    // With the 0.8 share, a 100 MB file, which needs 300 MB, passes from about 375 MB free upward.
    if (needed <= Usable(available)) {
        return std::nullopt;
    }
    return QCoreApplication::translate(
               "PaneCapacity",
               "파일이 너무 커서 읽을 수 없습니다 (%1 MB 파일에 메모리가 약 %2 MB 필요하지만 "
               "%3 MB만 남아 있습니다)")
        .arg(Megabytes(file_bytes), Megabytes(needed), Megabytes(available));
}

bool FileCanBeRead(std::uint64_t file_bytes, std::optional<std::uint64_t> available) {
    // Unknown memory counts as a no here, whereas the Refuse functions below let it pass.
    return available && !WhyFileTooLargeToRead(file_bytes, *available);
}

std::optional<QString> WhyPaneCannotHold(std::uint64_t entries, std::uint64_t utf8_bytes,
                                         std::uint64_t available) {
    const std::uint64_t needed = PaneBytesNeeded(entries, utf8_bytes);
    if (needed <= Usable(available)) {
        return std::nullopt;
    }
    return QCoreApplication::translate(
               "PaneCapacity",
               "파일이 너무 커서 목록에 담을 수 없습니다 (%1줄에 메모리가 약 %2 MB "
               "필요하지만 %3 MB만 남아 있습니다)")
        .arg(QString::number(entries), Megabytes(needed), Megabytes(available));
}

void RefuseFileTooLargeToRead(const QString& name, std::uint64_t file_bytes,
                              std::optional<std::uint64_t> available) {
    if (!available) {
        return;
    }
    if (const auto why = WhyFileTooLargeToRead(file_bytes, *available)) {
        throw PaneTooLargeError(*why + QStringLiteral(":\n") + DisplayedFileName(name));
    }
}

void RefuseLinesPaneCannotHold(const QString& name, std::uint64_t entries, std::uint64_t utf8_bytes,
                               std::optional<std::uint64_t> available) {
    if (!available) {
        return;
    }
    if (const auto why = WhyPaneCannotHold(entries, utf8_bytes, *available)) {
        throw PaneTooLargeError(*why + QStringLiteral(":\n") + DisplayedFileName(name));
    }
}
