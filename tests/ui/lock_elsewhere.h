#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

// Holds the lock on `path` in another process, as another program appending
// to the same daily log would, for `seconds`; returns once it is held.
inline std::unique_ptr<QProcess> HoldLockElsewhere(const QString& path, double seconds) {
    auto holder = std::make_unique<QProcess>();
    holder->start(QStringLiteral("flock"),
                  {path, QStringLiteral("sleep"), QString::number(seconds)});
    if (!holder->waitForStarted()) {
        qFatal("cannot start flock");
    }
    const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT, 0644);
    while (::flock(probe, LOCK_EX | LOCK_NB) == 0) {
        ::flock(probe, LOCK_UN);
        QTest::qSleep(5);
    }
    ::close(probe);
    return holder;
}
