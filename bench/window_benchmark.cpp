// The real window at scale, offscreen: load a list into each pane the way a
// dropped file is loaded (the same path as a confirmed choice), run the
// comparison click, then type, move and paste in a pane of a million lines;
// report each step's time, the longest time the event loop did not run, and
// the process's memory, next to the old text box taking the same text.
// Usage: window_benchmark A B (run from a scratch directory: the comparison
// writes the daily log there).
#include <malloc.h>
#include <sys/resource.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "core/compare/missing_lines.h"
#include "core/compare/near_miss.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/threads.h"
#include "ui/U_Main.h"
#include "ui/jobs/job_runner.h"
#include "ui/pane/list_pane.h"

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double CurrentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
    }
    return 0;
}

// What the allocator has handed out and not been given back: the program's
// own data, without the pages that freed memory still holds or that the
// libraries map (fonts, the window's image).
double HeapInUseMegabytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
}

// The process's resident pages from /proc, in MB: those of no file (the
// heap, the threads' stacks, the window's images) and those of files (the
// program, its libraries, the fonts).
struct ResidentPages {
    double anonymous = 0;
    double of_files = 0;
};

ResidentPages ResidentPagesNow() {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string word;
    double resident = 0;
    ResidentPages pages;
    while (rollup >> word) {
        if (word == "Rss:") {
            rollup >> resident;
        } else if (word == "Anonymous:") {
            rollup >> pages.anonymous;
        }
    }
    pages.of_files = (resident - pages.anonymous) / 1024.0;
    pages.anonymous /= 1024.0;
    return pages;
}

// What the allocator holds free, in MB: freed blocks that it keeps for later
// rather than give back.
double HeapFreeHeldMegabytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.fordblks) / (1 << 20);
}

void Report(const char* step, double milliseconds, const QString& extra = {}) {
    std::printf("%-34s %9.1f ms   now %6.0f MB  peak %6.0f MB %s\n", step, milliseconds,
                CurrentMegabytes(), PeakMegabytes(), qPrintable(extra));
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

double Milliseconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// How long `work` took, and the longest time the event loop did not run
// meanwhile.
struct Timing {
    double milliseconds = 0;
    qint64 longest_gap = 0;
};

template <typename Work>
Timing Watched(Work&& work) {
    const EventLoopWatch watch;
    QElapsedTimer clock;
    clock.start();
    work();
    return {Milliseconds(clock), watch.longest_gap()};
}

// Runs the event loop until `done` says so, sleeping while no event comes:
// an overload with a time limit would not wait, and would spin on one of
// the cores that the window's work has to share.
template <typename Done>
void RunUntil(Done&& done) {
    while (!done()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Clicks into `pane` (the comparison) and waits until the result shows in
// `result` and has gone to the daily log: until the near-miss marks start.
// Returns when the result was shown and the log begun, in ms after the click.
double ClickAndPaint(TFrm_Main& window, ListPane* pane, ListPane* result) {
    bool shown = false;
    QElapsedTimer clock;
    clock.start();
    double logging_from = -1;
    const auto steps = QObject::connect(window.findChild<JobRunner*>(), &JobRunner::started,
                                        [&](const QString& job) {
                                            shown = shown || job == QStringLiteral("near misses");
                                            if (job == QStringLiteral("daily log")) {
                                                logging_from = Milliseconds(clock);
                                            }
                                        });
    const auto done = QObject::connect(&window, &TFrm_Main::workDone, [&] { shown = true; });
    QTest::mouseClick(pane->viewport(), Qt::LeftButton);
    RunUntil([&] { return shown; });
    result->viewport()->repaint();
    QObject::disconnect(steps);
    QObject::disconnect(done);
    return logging_from;
}

// Waits for the window's work (the near-miss marks) and paints `result`.
void SettleAndPaint(const TFrm_Main& window, ListPane* result) {
    RunUntil([&] { return !window.IsWorking(); });
    result->viewport()->repaint();
}

// Drops `path` on `pane` and waits until its load has run and the pane has
// painted what it got.
double DropAndWait(const TFrm_Main& window, ListPane* pane, const QString& path) {
    bool done = false;
    const auto connection = QObject::connect(&window, &TFrm_Main::workDone, [&] { done = true; });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(pane->viewport(), &drop);
    RunUntil([&] { return done; });
    pane->viewport()->repaint();
    QObject::disconnect(connection);
    return Milliseconds(clock);
}

// Sends `key` to `pane` and repaints it at once; the time of both.
double KeyAndPaint(ListPane* pane, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(pane, key, modifiers);
    pane->viewport()->repaint();
    return Milliseconds(clock);
}

// The bench lists of `size` lines, made by make_lists.py where missing.
std::pair<QString, QString> ListsOfSize(const QString& size) {
    const QString data = QStringLiteral(QUILLFEN_SOURCE_DIR "/build/bench-data");
    const QString left = data + QStringLiteral("/a_%1.txt").arg(size);
    const QString right = data + QStringLiteral("/b_%1.txt").arg(size);
    if (!QFile::exists(left) || !QFile::exists(right)) {
        QProcess::execute(QStringLiteral("python3"),
                          {QStringLiteral(QUILLFEN_SOURCE_DIR "/bench/make_lists.py"), data,
                           QStringLiteral("--sizes"), size});
    }
    return {left, right};
}

// `quillfen --missing left right`, its output thrown away: its time.
double CommandLineJob(const QString& left, const QString& right) {
    QProcess command;
    command.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    command.start(QStringLiteral(QUILLFEN_COMMAND), {QStringLiteral("--missing"), left, right});
    command.waitForFinished(-1);
    return Milliseconds(clock);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s SIZE | %s A B\n", argv[0], argv[0]);
        return 2;
    }
    const auto [left, right] =
        argc == 2 ? ListsOfSize(QString::fromLocal8Bit(argv[1]))
                  : std::pair(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    Report("start", 0);

    TFrm_Main window;
    window.show();
    QApplication::processEvents();
    auto* memo1 = window.findChild<ListPane*>(QStringLiteral("Memo1"));
    auto* memo2 = window.findChild<ListPane*>(QStringLiteral("Memo2"));
    auto* memo3 = window.findChild<ListPane*>(QStringLiteral("Memo3"));
    QElapsedTimer total;
    total.start();

    Report("window shown, before any load", 0);

    const double heap_at_start = HeapInUseMegabytes();
    const double free_held_at_start = HeapFreeHeldMegabytes();
    const ResidentPages pages_at_start = ResidentPagesNow();
    Timing timing = Watched([&] { DropAndWait(window, memo1, left); });
    const ResidentPages pages_loaded = ResidentPagesNow();
    Report("load left pane (dropped to painted)", timing.milliseconds,
           QStringLiteral("%1 entries, event loop held %2 ms at most, heap in use %3 MB more")
               .arg(memo1->list().Count())
               .arg(timing.longest_gap)
               .arg(HeapInUseMegabytes() - heap_at_start, 0, 'f', 1));
    Report("  its pages", 0,
           QStringLiteral("(%1 MB more of no file, %2 MB more of files; the allocator holds "
                          "%3 MB more free)")
               .arg(pages_loaded.anonymous - pages_at_start.anonymous, 0, 'f', 1)
               .arg(pages_loaded.of_files - pages_at_start.of_files, 0, 'f', 1)
               .arg(HeapFreeHeldMegabytes() - free_held_at_start, 0, 'f', 1));
    timing = Watched([&] { DropAndWait(window, memo2, right); });
    Report("load right pane", timing.milliseconds,
           QStringLiteral("event loop held %1 ms at most").arg(timing.longest_gap));
    double shown = 0;
    timing = Watched([&] { shown = ClickAndPaint(window, memo1, memo3); });
    Report("comparison click", timing.milliseconds,
           QStringLiteral("(%1 result lines, event loop held %2 ms at most)")
               .arg(memo3->list().Count())
               .arg(timing.longest_gap));
    Report("  of which the result shown", shown,
           QStringLiteral("(then the daily log, synced to disk)"));
    const double loads_and_click = Milliseconds(total);
    Report("  then the near-miss marks",
           Watched([&] { SettleAndPaint(window, memo3); }).milliseconds);
    const double with_marks = Milliseconds(total);
    Report("two loads and the click", loads_and_click);
    Report("  and the near-miss marks", with_marks);
    Report("quillfen --missing on the same files", CommandLineJob(left, right));

    // The same job in a window given both files at start, which reads them
    // at once; freed before the steps below.
    {
        TFrm_Main given;
        given.show();
        QApplication::processEvents();
        auto* given_left = given.findChild<ListPane*>(QStringLiteral("Memo1"));
        auto* given_result = given.findChild<ListPane*>(QStringLiteral("Memo3"));
        bool loaded = false;
        const auto connection =
            QObject::connect(&given, &TFrm_Main::workDone, [&] { loaded = true; });
        double loads = 0;
        const Timing both = Watched([&] {
            QElapsedTimer clock;
            clock.start();
            given.LoadFilesIntoPanes({left}, {right});
            RunUntil([&] { return loaded; });
            given_left->viewport()->repaint();
            loads = Milliseconds(clock);
            QObject::disconnect(connection);
            ClickAndPaint(given, given_left, given_result);
        });
        Report("both files given at start, read at once", loads);
        Report("  and the click", both.milliseconds,
               QStringLiteral("(event loop held %1 ms at most)").arg(both.longest_gap));
        SettleAndPaint(given, given_result);
    }
    QElapsedTimer step;
    step.start();

    // The click's comparison and its near-miss marks, each alone, on the
    // panes' snapshots as the click takes them.
    {
        const quillfen::PaneSnapshot left_snapshot(memo1->list());
        const quillfen::PaneSnapshot right_snapshot(memo2->list());
        step.restart();
        const auto missing = quillfen::FindMissingEntries(left_snapshot, right_snapshot);
        Report("  exact comparison alone", Milliseconds(step));

        {
            std::vector<std::string_view> handed_over = missing;
            step.restart();
            const quillfen::LineChunks chunks = quillfen::EntryChunksViewing(
                std::move(handed_over), std::make_shared<quillfen::PaneSnapshot>(left_snapshot));
            Report("  its result made into pane chunks", Milliseconds(step));
        }
        step.restart();
        const auto near =
            quillfen::FindNearMisses(right_snapshot, missing, quillfen::UsableThreads());
        const auto marked = std::count_if(near.begin(), near.end(),
                                          [](const auto& one) { return one.has_value(); });
        Report("  near misses alone", Milliseconds(step),
               QStringLiteral("(%1 of %2 lines)").arg(marked).arg(missing.size()));
    }

    // A screen reader asking for the left pane's whole text.
    step.restart();
    const QString whole = QAccessible::queryAccessibleInterface(memo1)->text(QAccessible::Value);
    Report("screen reader reads the whole left pane", Milliseconds(step),
           QStringLiteral("(%1 units)").arg(whole.size()));

    // What a screen reader asks after the caret moved to a line deep in the
    // pane: the caret, the line there and its attribute run, as Orca does.
    {
        QAccessibleTextInterface* reader =
            QAccessible::queryAccessibleInterface(memo1)->textInterface();
        reader->setCursorPosition(static_cast<int>(memo1->list().Utf16Offset({900'000, 0})));
        constexpr int kTimes = 1000;
        step.restart();
        for (int time = 0; time < kTimes; ++time) {
            int start = 0;
            int end = 0;
            const int caret = reader->cursorPosition();
            reader->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
            reader->attributes(start, &start, &end);
            reader->characterCount();
        }
        Report("a screen reader on line 900,000, 1000 times", Milliseconds(step),
               QStringLiteral("(the caret, the line, its run and the length)"));
    }

    // Editing deep in a pane of a million lines.
    memo1->setFocus();
    memo1->SetCaret({900'000, 3});
    memo1->viewport()->repaint();
    Report("typed character at line 900,000", KeyAndPaint(memo1, Qt::Key_Q));
    Report("PgDn there", KeyAndPaint(memo1, Qt::Key_PageDown));
    Report("Ctrl+End", KeyAndPaint(memo1, Qt::Key_End, Qt::ControlModifier));
    Report("Ctrl+Home", KeyAndPaint(memo1, Qt::Key_Home, Qt::ControlModifier));

    // Pasting the whole left list below the right pane's, and taking it back.
    QFile file(left);
    file.open(QIODevice::ReadOnly);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(file.readAll()));
    memo2->setFocus();
    memo2->SetCaret(memo2->list().End());
    double took = KeyAndPaint(memo2, Qt::Key_V, Qt::ControlModifier);
    Report("paste 1M lines", took, QStringLiteral("%1 entries").arg(memo2->list().Count()));
    took = KeyAndPaint(memo2, Qt::Key_Z, Qt::ControlModifier);
    Report("its undo", took, QStringLiteral("%1 entries").arg(memo2->list().Count()));
    QGuiApplication::clipboard()->clear();

    // A right pane with a tenth of the lines: most of the left is missing.
    const QString left_text = memo1->toPlainText();
    memo2->setPlainText(left_text.left(left_text.size() / 10));
    timing = Watched([&] { ClickAndPaint(window, memo1, memo3); });
    Report("comparison click, most missing", timing.milliseconds,
           QStringLiteral("(%1 result lines, event loop held %2 ms at most)")
               .arg(memo3->list().Count())
               .arg(timing.longest_gap));
    timing = Watched([&] { SettleAndPaint(window, memo3); });
    Report("  then the near-miss marks", timing.milliseconds,
           QStringLiteral("(event loop held %1 ms at most)").arg(timing.longest_gap));

    // Closing a window while it loads A: the load is abandoned, and the
    // window is gone once its job thread has stopped.
    {
        auto closing = std::make_unique<TFrm_Main>();
        closing->show();
        auto* indicator = closing->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        bool loading = false;
        QObject::connect(indicator, &QProgressBar::valueChanged,
                         [&](int value) { loading = loading || value > indicator->minimum(); });
        closing->LoadFilesIntoPanes({left}, {});
        RunUntil([&] { return loading; });
        step.restart();
        closing->close();
        closing.reset();
        Report("close during a load (to the window gone)", Milliseconds(step));
    }

    // Closing a window while it compares A with B: the comparison stops, and
    // the window is gone once its job thread has stopped.
    {
        auto closing = std::make_unique<TFrm_Main>();
        closing->show();
        auto* left_pane = closing->findChild<ListPane*>(QStringLiteral("Memo1"));
        DropAndWait(*closing, left_pane, left);
        DropAndWait(*closing, closing->findChild<ListPane*>(QStringLiteral("Memo2")), right);
        bool comparing = false;
        QObject::connect(closing->findChild<JobRunner*>(), &JobRunner::started,
                         [&](const QString& job) {
                             comparing = comparing || job == QStringLiteral("comparison");
                         });
        QTest::mouseClick(left_pane->viewport(), Qt::LeftButton);
        RunUntil([&] { return comparing; });
        step.restart();
        closing->close();
        closing.reset();
        Report("close during the comparison (to the window gone)", Milliseconds(step));
    }

    // The old text box, for comparison, where it takes seconds rather than
    // minutes.
    if (memo1->list().Count() > 1'000'000) {
        return 0;
    }
    file.seek(0);
    const QString text = QString::fromUtf8(file.readAll());
    QPlainTextEdit old_box;
    old_box.show();
    step.restart();
    old_box.setPlainText(text);
    QApplication::processEvents();
    Report("old text box: setPlainText of A", Milliseconds(step));
    return 0;
}
