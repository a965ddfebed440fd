// The real window at scale, offscreen: load a list into each pane the way a
// dropped file is loaded (the same path as a confirmed choice), run the
// comparison click, then load the left list again below what the pane holds;
// report each step's time and the process's peak memory, next to the floor:
// a bare text box taking the same text in one setPlainText.
// Usage: window_benchmark A B (run from a scratch directory: the comparison
// writes the daily log there).
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "ui/U_Main.h"
#include "ui/pane_list.h"

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Report(const char* step, qint64 milliseconds, const char* extra = "") {
    std::printf("%-28s %8.2f s   peak %7.0f MB %s\n", step, milliseconds / 1000.0, PeakMegabytes(),
                extra);
    std::fflush(stdout);
}

// Keeps the longest time in which the event loop did not run, and so the
// window could not have repainted: a timer that wants to fire every few
// milliseconds measures the gaps between its firings.
class EventLoopWatch {
  public:
    EventLoopWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        timer_.start(2);
        clock_.start();
    }
    // Until now, so that a last stretch without the loop counts too.
    qint64 longest_gap() const { return std::max(longest_, clock_.elapsed() - last_); }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Drops `path` on `pane` and waits until its load has run; returns the
// longest time between two moves of `indicator` during the load.
qint64 DropAndWait(QPlainTextEdit* pane, QProgressBar* indicator, const QString& path) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    bool done = false;
    const auto connection =
        QObject::connect(indicator, &QProgressBar::valueChanged, [&](int value) {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            done = value == indicator->maximum();
        });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    clock.start();
    QApplication::sendEvent(pane->viewport(), &drop);
    while (!done) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QObject::disconnect(connection);
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s A B\n", argv[0]);
        return 2;
    }
    const QString left = QString::fromLocal8Bit(argv[1]);
    const QString right = QString::fromLocal8Bit(argv[2]);
    Report("start", 0);

    TFrm_Main window;
    window.show();
    auto* memo1 = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* memo2 = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    auto* memo3 = window.findChild<QPlainTextEdit*>(QStringLiteral("Memo3"));
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;

    step.start();
    qint64 gap =
        DropAndWait(memo1, window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), left);
    Report("load left pane", step.elapsed(),
           qPrintable(QStringLiteral("(longest progress gap %1 ms)").arg(gap)));

    step.restart();
    gap =
        DropAndWait(memo2, window.findChild<QProgressBar*>(QStringLiteral("ProgressBar2")), right);
    Report("load right pane", step.elapsed(),
           qPrintable(QStringLiteral("(longest progress gap %1 ms)").arg(gap)));

    step.restart();
    qint64 repaint_gap = 0;
    {
        const EventLoopWatch watch;
        QTest::mouseClick(memo1->viewport(), Qt::LeftButton);
        repaint_gap = watch.longest_gap();
    }
    const qint64 click_time = step.elapsed();
    Report("comparison click", click_time,
           qPrintable(QStringLiteral("(%1 result lines, longest time without the event loop %2 ms)")
                          .arg(ReadPaneLines(*memo3).size())
                          .arg(repaint_gap)));
    Report("whole run", total.elapsed());

    // Loading appends: the same list again below the left pane's million lines.
    step.restart();
    gap = DropAndWait(memo1, window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), left);
    const qint64 append_time = step.elapsed();
    Report("append left again", append_time,
           qPrintable(QStringLiteral("(longest progress gap %1 ms, %2 entries)")
                          .arg(gap)
                          .arg(ReadPaneLines(*memo1).size())));

    QFile file(left);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());
    QPlainTextEdit floor;
    floor.show();
    step.restart();
    floor.setPlainText(text);
    QApplication::processEvents();
    Report("floor: setPlainText of A", step.elapsed());
    return 0;
}
