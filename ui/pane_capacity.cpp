#include "ui/pane_capacity.h"

#include "ui/text/file_name.h"

#include <sys/resource.h>
#include <QCoreApplication>

#include <QFile>
#include <algorithm>

namespace {

// The pane's view of a line, the view a file read hands over, and the views
// a comparison takes of both panes and its set of the right one.
constexpr std::uint64_t kBytesPerEntry = 80;
constexpr std::uint64_t kBytesPerUtf8Byte = 1;
constexpr std::uint64_t kReadingCostPerFileByte = 3;
// Leave a share of what is free to the rest of the system and the window.
constexpr double kUsableShare = 0.8;

QString Megabytes(std::uint64_t bytes) {
    return QString::number((bytes + (1 << 19)) >> 20);
}

std::uint64_t Usable(std::uint64_t available) {
    return static_cast<std::uint64_t>(static_cast<double>(available) * kUsableShare);
}

}  // namespace

std::uint64_t PaneBytesNeeded(std::uint64_t entries, std::uint64_t utf8_bytes) {
    return entries * kBytesPerEntry + utf8_bytes * kBytesPerUtf8Byte;
}

namespace {

// The figure of the field `name` ("MemAvailable:") of a /proc file that
// gives sizes in kilobytes, in bytes.
std::optional<std::uint64_t> ProcSizeField(const QString& path, const QByteArray& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    // Files in /proc have no size: read until the end, not up to a size.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(name)) {
            bool ok = false;
            const std::uint64_t kilobytes =
                line.mid(name.size()).trimmed().split(' ').value(0).toULongLong(&ok);
            if (ok) {
                return kilobytes * 1024;
            }
        }
    }
    return std::nullopt;
}

// What is left under the process's limit `resource` when `used` of it is taken.
std::optional<std::uint64_t> LeftUnderLimit(int resource, std::optional<std::uint64_t> used) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || !used) {
        return std::nullopt;
    }
    return limit.rlim_cur > *used ? limit.rlim_cur - *used : 0;
}

std::optional<std::uint64_t> Smallest(std::optional<std::uint64_t> a,
                                      std::optional<std::uint64_t> b) {
    if (a && b) {
        return std::min(*a, *b);
    }
    return a ? a : b;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemoryBytes() {
    const QString status = QStringLiteral("/proc/self/status");
    std::optional<std::uint64_t> available =
        ProcSizeField(QStringLiteral("/proc/meminfo"), "MemAvailable:");
    // A process may be given less than the system has (ulimit -v, -d): past
    // its limit an allocation fails however much memory is free.
    available = Smallest(available, LeftUnderLimit(RLIMIT_AS, ProcSizeField(status, "VmSize:")));
    available = Smallest(available, LeftUnderLimit(RLIMIT_DATA, ProcSizeField(status, "VmData:")));
    return available;
}

std::optional<QString> WhyFileTooLargeToRead(std::uint64_t file_bytes, std::uint64_t available) {
    const std::uint64_t needed = file_bytes * kReadingCostPerFileByte;
    if (needed <= Usable(available)) {
        return std::nullopt;
    }
    return QCoreApplication::translate(
               "PaneCapacity",
               "파일이 너무 커서 읽을 수 없습니다 (%1 MB 파일에 메모리가 약 %2 MB 필요하지만 "
               "%3 MB만 남아 있습니다)")
        .arg(Megabytes(file_bytes), Megabytes(needed), Megabytes(available));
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
