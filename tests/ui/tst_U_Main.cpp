/*
 * Runs the real main window through its list panes, buttons, dialogs, drops and keys, and checks
 * the panes, the progress bars, the message boxes and the daily log on disk. A test fills panes
 * directly or loads files written to a temporary folder, starts the work, waits until the window
 * is idle and compares. Helpers for modal dialogs are set up before the step that opens the
 * dialog, because they poll on a timer for it to appear. To act in the middle of work, tests hook
 * a progress bar's movement or the job runner's started signal. The process's current directory is
 * shared state: it is set once before the first test, and the log folder in it is removed after
 * each one.
 */
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>

#include "core/log/daily_log.h"
#include "core/system/file_reading.h"
#include "ui/U_Main.h"
#include "ui/jobs/job_runner.h"
#include "ui/lock_elsewhere.h"
#include "ui/modal_helpers.h"
#include "ui/pane/list_pane.h"
#include "ui/pane_entries.h"
#include "words/file_name.h"
#include "words/translations.h"

using namespace quillfen::testing;
using Lines = std::vector<std::string>;

// Lets a list of entries travel through QVariant, which QTest::addColumn and QFETCH use to carry
// the expected entries from a data table to its test.
Q_DECLARE_METATYPE(Lines)

class TestMainWindow : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls the slots by name: initTestCase once before everything, init and cleanup
    // around each row of each test, and a slot ending in _data before the test it is named after,
    // to fill its table. A data function therefore runs while no window of the fixture exists, so
    // it can write files and make palettes but not look up controls.
    void initTestCase();
    void init();
    void cleanup();

    void controlsAreShownAsDesigned_data();
    void controlsAreShownAsDesigned();
    void windowStartsAsDesigned();
    void tabOrderFollowsTheDesign();
    void fileChoosersAreMadeWhenFirstAskedFor_data();
    void fileChoosersAreMadeWhenFirstAskedFor();

    void loadAppendsTrimmedLinesBelowExistingOnes_data();
    void loadAppendsTrimmedLinesBelowExistingOnes();
    void loadingTwiceAppendsTwice();
    void missingFileShowsTheBoxAndChangesNothing_data();
    void missingFileShowsTheBoxAndChangesNothing();
    void unreadableFileShowsTheErrorAndKeepsThePane_data();
    void unreadableFileShowsTheErrorAndKeepsThePane();

    void clickOnLeftPaneListsMissingLinesAndLogsThem_data();
    void clickOnLeftPaneListsMissingLinesAndLogsThem();
    void loadedFilesAreComparedLikeTypedText();
    void theResultOutlivesTheLeftPanesLines();
    void clicksElsewhereCompareNothing();
    void longResultShowsWhileTheWindowRepaints();
    void blockedLogShowsTheErrorAndKeepsTheResult();

    void droppedFilesLoadLikeAConfirmedChoice_data();
    void droppedFilesLoadLikeAConfirmedChoice();
    void droppedMissingFileShowsTheBox();
    void droppedTextIsStillInserted();
    void awkwardFilesLoadWithoutLosingALine_data();
    void awkwardFilesLoadWithoutLosingALine();
    void droppedBadNamesAreReportedAndChangeNothing_data();
    void droppedBadNamesAreReportedAndChangeNothing();
    void keysInTheLeftPaneRunTheComparison_data();
    void keysInTheLeftPaneRunTheComparison();
    void toolTipsTellCountsAndEncodings();
    void wordsFollowTheDesktopsLanguage_data();
    void wordsFollowTheDesktopsLanguage();

    void nearMissesAreMarkedAndExplained();
    void nearMissMarksGoWhenTheRightPaneChanges();
    void nearMissTintReadsUnderALightAndADarkPalette_data();
    void nearMissTintReadsUnderALightAndADarkPalette();
    void filesGivenAtStartLoadIntoTheirPanes();
    void filesForBothPanesAreReadAtOnceAndShownInTurn_data();
    void filesForBothPanesAreReadAtOnceAndShownInTurn();
    void filesNamedInOtherEncodingsLoad();
    void fileDroppedDuringALoadLoadsAfterIt();
    void inputDuringALongLoadIsThrownAway();
    void closingDuringALoadStopsItAndCloses();
    void closingWhileBothPanesLoadStopsBothAndCloses_data();
    void closingWhileBothPanesLoadStopsBothAndCloses();
    void theRightPanesTableServesUntilThePaneChanges();
    void closingWhileTheRightPanesTableIsMadeCloses();
    void clickWhileTheRightPanesTableIsMadeComparesOnceItIs_data();
    void clickWhileTheRightPanesTableIsMadeComparesOnceItIs();
    void closingWhileTheLogIsWrittenWritesItWholeFirst();
    void fileDroppedDuringAComparisonLoadsAfterIt_data();
    void fileDroppedDuringAComparisonLoadsAfterIt();
    void closingDuringAComparisonStopsItAndCloses_data();
    void closingDuringAComparisonStopsItAndCloses();
    void processMemoryLimitRefusesALoad();
    void runningOutOfMemoryInTheComparisonShowsTheBox();

  private:
    // Helpers that return a value stop the whole run with qFatal when they fail, since QVERIFY
    // contains a plain return and does not fit a function that returns something.
    QString WriteFixture(const QString& name, const QByteArray& bytes);
    QString WriteLongList(const QString& name, int lines, Lines* entries = nullptr);
    void OnceDuringLoad(QProgressBar* indicator, std::function<void()> action);
    QString LogPath() const;
    QByteArray ReadLog() const;
    // Clicks the left pane, and waits for the comparison's work to end.
    void ClickLeftPane();
    // Clicks the button named `name`, and waits for what it asked to end.
    void ClickButton(const char* name);
    void WaitUntilIdle();
    static void Drop(ListPane* pane, QMimeData* data);
    // Finds a control by object name and by type, so a control that keeps its name but changes its
    // class is not found either. The pointer belongs to the window: fetch it again after a test
    // replaces window_.
    template <typename T>
    T* Control(const char* name) {
        auto* control = window_->findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("no control %s", name);
        }
        return control;
    }

    // Declared before window_, so both folders outlive the window: members are destroyed in
    // reverse order.
    QTemporaryDir work_dir_;     // the process's current directory: the log goes here
    QTemporaryDir fixture_dir_;  // files the tests load
    std::unique_ptr<TFrm_Main> window_;
};

// The window writes its log under the current directory, so this has to happen before any test
// clicks. Without the change of directory the logs would land wherever the test was started, and
// LogPath would look in the wrong place.
void TestMainWindow::initTestCase() {
    QVERIFY(work_dir_.isValid());
    QVERIFY(fixture_dir_.isValid());
    QVERIFY(QDir::setCurrent(work_dir_.path()));
}

// Gives each row a new window, so no text, indicator value or mark carries over. Waiting for
// exposure matters because clicks, focus and paint events are checked later, and these need a
// window that is really on the screen.
void TestMainWindow::init() {
    window_ = std::make_unique<TFrm_Main>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// The window goes first, so nothing is still at work in the folder while it is removed. FILE is
// removed twice because it can be either kind of thing: normally the log's folder, but an ordinary
// file after the test that blocks the log. The call that does not fit does nothing. The override
// cursor belongs to the whole application, so one left behind by a load would show up in the tests
// that follow.
void TestMainWindow::cleanup() {
    window_.reset();
    QFile::remove(QDir(work_dir_.path()).filePath(QStringLiteral("FILE")));
    QDir(QDir(work_dir_.path()).filePath(QStringLiteral("FILE"))).removeRecursively();
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

QString TestMainWindow::WriteFixture(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(fixture_dir_.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write fixture");
    }
    return path;
}

QString TestMainWindow::WriteLongList(const QString& name, int lines, Lines* entries) {
    QByteArray bytes;
    for (int i = 0; i < lines; ++i) {
        const std::string line = "목록 " + std::to_string(i);
        bytes += QByteArray::fromStdString(line) + "\r\n";
        if (entries != nullptr) {
            entries->push_back(line);
        }
    }
    return WriteFixture(name, bytes);
}

// Runs `action` once, at the first value strictly between the indicator's ends. With a range of 0
// to 100, the reset to 0 and the final 100 do not count, so the file must be long enough for the
// bar to stop somewhere between them. Callers capture their locals by reference and so must wait
// for the load before they return.
void TestMainWindow::OnceDuringLoad(QProgressBar* indicator, std::function<void()> action) {
    // The first move of the indicator past its start happens inside the
    // load's handler, between two of its steps.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(indicator, &QProgressBar::valueChanged, this,
                          [indicator, connection, action = std::move(action)](int value) {
                              if (value > indicator->minimum() && value < indicator->maximum()) {
                                  // Disconnected before the action, because the action can itself
                                  // close the window or drop a file, and further moves of the bar
                                  // must not run it a second time.
                                  disconnect(*connection);
                                  action();
                              }
                          });
}

// Takes the name from the program's own naming function and the present time at each call, so the
// tests hold no copy of the name's format.
QString TestMainWindow::LogPath() const {
    const std::string name = quillfen::DailyLogFileName(std::chrono::system_clock::now());
    return QDir(work_dir_.path()).filePath(QStringLiteral("FILE/") + QString::fromStdString(name));
}

// Returns the bytes untranslated, so the CRLF line ends can be compared. A log that does not exist
// and one that is empty both give an empty array; tests that must tell them apart also ask
// QFile::exists.
QByteArray TestMainWindow::ReadLog() const {
    QFile file(LogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestMainWindow::ClickLeftPane() {
    // The click goes to the viewport, not to the pane itself: in a scrolling widget the viewport
    // is what lies under the mouse and receives its events.
    QTest::mouseClick(Control<ListPane>("Memo1")->viewport(), Qt::LeftButton);
    WaitUntilIdle();
}

// The dialogs that the click leads to come up and are answered before this returns. Their helpers
// must be set up beforehand, in the order in which the dialogs appear, because each one acts on
// the first modal widget it meets.
void TestMainWindow::ClickButton(const char* name) {
    QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton);
    WaitUntilIdle();
}

// Keeps the event loop turning while it waits, which the job's results and the modal helpers'
// timers need. On a timeout of 30 seconds it records the failure and returns from this helper, not
// from the calling test, whose own checks then still run.
void TestMainWindow::WaitUntilIdle() {
    QTRY_VERIFY_WITH_TIMEOUT(!window_->IsWorking(), 30000);
}

void TestMainWindow::controlsAreShownAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Memo1") << "Memo1"
                           << "ListPane";
    QTest::newRow("Button1") << "Button1"
                             << "QPushButton";
    QTest::newRow("ProgressBar1") << "ProgressBar1"
                                  << "QProgressBar";
    QTest::newRow("Memo2") << "Memo2"
                           << "ListPane";
    QTest::newRow("Button2") << "Button2"
                             << "QPushButton";
    QTest::newRow("ProgressBar2") << "ProgressBar2"
                                  << "QProgressBar";
    QTest::newRow("Memo3") << "Memo3"
                           << "ListPane";
}

// One row for each control. Geometry is relative to a widget's parent, so comparing it with the
// window's rectangle and with the other controls has meaning only while all of them are direct
// children of the window. A control put inside a container would need its position mapped first.
void TestMainWindow::controlsAreShownAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    auto* control = window_->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    // Shown whole, inside the window, and over no other control.
    QVERIFY(control->isVisible());
    QVERIFY(window_->rect().contains(control->geometry()));
    for (const char* other :
         {"Memo1", "Button1", "ProgressBar1", "Memo2", "Button2", "ProgressBar2", "Memo3"}) {
        if (name != QLatin1String(other)) {
            QVERIFY2(!control->geometry().intersects(Control<QWidget>(other)->geometry()), other);
        }
    }
    QVERIFY(!control->accessibleName().isEmpty());
    // The checks are chosen by the control's real class. Panes must start empty, indicators at 0
    // of 100, and a button's caption must equal its object name.
    if (auto* pane = qobject_cast<ListPane*>(control)) {
        QVERIFY(pane->toPlainText().isEmpty());
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Tab must leave a pane and not be typed into it; otherwise a keyboard user could not get
        // from one control to the next in the order that tabOrderFollowsTheDesign checks.
        QVERIFY(pane->tabChangesFocus());
    } else if (auto* indicator = qobject_cast<QProgressBar*>(control)) {
        QCOMPARE(indicator->minimum(), 0);
        QCOMPARE(indicator->maximum(), 100);
        QCOMPARE(indicator->value(), 0);
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), name);
    }
}

// Equal minimum and maximum sizes are what fix the window at 380 by 475. A layout change that
// needs more room has to change all three checks and keep the controls inside the rectangle.
void TestMainWindow::windowStartsAsDesigned() {
    QCOMPARE(window_->objectName(), QStringLiteral("Frm_Main"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillfen"));
    QCOMPARE(window_->size(), QSize(380, 475));
    QCOMPARE(window_->minimumSize(), QSize(380, 475));
    QCOMPARE(window_->maximumSize(), QSize(380, 475));
    QCOMPARE(window_->pos(), QPoint(536, 308));
    QVERIFY(!window_->windowIcon().isNull());
    QCOMPARE(window_->font().pixelSize(), 11);
    // QFont::family gives the family that was asked for, not the one the system found for it, so
    // this holds on a machine without that font.
    QCOMPARE(window_->font().family(), QStringLiteral("MS Sans Serif"));
}

void TestMainWindow::fileChoosersAreMadeWhenFirstAskedFor_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chooser");
    QTest::newRow("left") << "Button1"
                          << "OpenDialog1";
    QTest::newRow("right") << "Button2"
                           << "OpenDialog2";
}

// The chooser's properties are gathered into one condition, and its name is recorded only when all
// of them hold: it opens files, accepts a name that need not exist, has the single filter and
// starts at the root folder. A failed comparison that shows an empty name therefore means that one
// of these was wrong or that no file dialog came.
void TestMainWindow::fileChoosersAreMadeWhenFirstAskedFor() {
    QFETCH(QString, button);
    QFETCH(QString, chooser);
    // Made once the event loop runs, a chooser can be the desktop's own.
    QVERIFY(window_->findChild<QFileDialog*>(chooser) == nullptr);
    QString seen;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog != nullptr && dialog->acceptMode() == QFileDialog::AcceptOpen &&
            dialog->fileMode() == QFileDialog::AnyFile &&
            dialog->nameFilters() == QStringList{QStringLiteral("*.* (*)")} &&
            dialog->directory().absolutePath() == QDir::rootPath()) {
            seen = dialog->objectName();
        }
        QTest::keyClick(modal, Qt::Key_Escape);
        // Escape leaves no file chosen, which the window answers with a message box. The second
        // helper is set up only now, from inside the first, so it cannot meet the chooser while
        // that is still open.
        OnNextModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    });
    ClickButton(qPrintable(button));
    QCOMPARE(seen, chooser);
}

// Walks the ring of focusable widgets from the left pane. The ring also holds widgets that Tab
// skips, such as the indicators, hence the test of the focus policy. The limit of 20 names ends
// the walk if the ring should not lead back to its start, and the comparison looks at the first
// five names.
void TestMainWindow::tabOrderFollowsTheDesign() {
    QStringList order;
    QWidget* widget = Control<QWidget>("Memo1");
    do {
        if (widget->focusPolicy() & Qt::TabFocus) {
            order << widget->objectName();
        }
        widget = widget->nextInFocusChain();
    } while (widget != Control<QWidget>("Memo1") && order.size() < 20);
    const QStringList expected = {"Memo1", "Button1", "Memo2", "Button2", "Memo3"};
    QCOMPARE(order.mid(0, expected.size()), expected);
}

// Covers where a loaded file begins in the pane and how its lines are trimmed. In the first row
// the BOM vanishes, spaces and tabs go from both ends, the space inside the last name stays, and
// the two blank lines remain as entries; the final CRLF adds no fifth entry. In the second, the
// bytes 8C 63 are one CP949 syllable although 63 alone is an ASCII letter, so decoding must come
// before any look at single bytes.
void TestMainWindow::loadAppendsTrimmedLinesBelowExistingOnes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("utf-8 with BOM into the left pane")
        << "Button1"
        << "Memo1"
        << "Memo2"
        << "" << QByteArray("\xEF\xBB\xBF  홍길동 \r\n\r\n \t \r\n김 철수\t\r\n")
        << Lines{"홍길동", "", "", "김 철수"};
    QTest::newRow("cp949 into the right pane")
        << "Button2"
        << "Memo2"
        << "Memo1"
        << "" << QByteArray("\xC7\xD1\xB1\xDB\r\n \x8C\x63 \r\nabc") << Lines{"한글", "똠", "abc"};
    // The typed line has no line end, so the load must add one first; otherwise the first entry
    // would read typeda. The next row is the opposite case: its text already ends in a line end
    // and must not gain a blank entry.
    QTest::newRow("below typed text without a line end")
        << "Button1"
        << "Memo1"
        << "Memo2"
        << "typed" << QByteArray("a\nb\n") << Lines{"typed", "a", "b"};
    QTest::newRow("below typed lines") << "Button2"
                                       << "Memo2"
                                       << "Memo1"
                                       << "x\ny\n"
                                       << QByteArray("z") << Lines{"x", "y", "z"};
    QTest::newRow("empty file adds nothing") << "Button1"
                                             << "Memo1"
                                             << "Memo2"
                                             << "kept" << QByteArray() << Lines{"kept"};
}

// Both panes are filled beforehand, so a load that replaced the text or went to the wrong pane
// would show. Loading alone compares nothing, so no log may exist afterwards.
void TestMainWindow::loadAppendsTrimmedLinesBelowExistingOnes() {
    QFETCH(QString, button);
    QFETCH(QString, pane);
    QFETCH(QString, other);
    QFETCH(QString, typed);
    QFETCH(QByteArray, file);
    QFETCH(Lines, expected);
    auto* target = window_->findChild<ListPane*>(pane);
    auto* untouched = window_->findChild<ListPane*>(other);
    target->setPlainText(typed);
    untouched->setPlainText(QStringLiteral("other pane\n"));
    const QString indicator = button == "Button1" ? "ProgressBar1" : "ProgressBar2";

    TypeIntoNextFileChooser(WriteFixture(QStringLiteral("load.txt"), file));
    ClickButton(qPrintable(button));

    QCOMPARE(PaneEntries(*target), expected);
    QCOMPARE(untouched->toPlainText(), QStringLiteral("other pane\n"));
    QCOMPARE(window_->findChild<QProgressBar*>(indicator)->value(), 100);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!QFile::exists(LogPath()));
}

// The second load starts on a fresh line below the first and removes no duplicates. The other
// pane's indicator must stay at 0, since it took no part.
void TestMainWindow::loadingTwiceAppendsTwice() {
    const QString path = WriteFixture(QStringLiteral("twice.txt"), " one \r\ntwo\r\n");
    for (int load = 0; load < 2; ++load) {
        TypeIntoNextFileChooser(path);
        ClickButton("Button1");
    }
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo1")), (Lines{"one", "two", "one", "two"}));
    QCOMPARE(Control<QProgressBar>("ProgressBar1")->value(), 100);
    QCOMPARE(Control<QProgressBar>("ProgressBar2")->value(), 0);
}

void TestMainWindow::missingFileShowsTheBoxAndChangesNothing_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("name");
    QTest::newRow("cancelled choice") << true << QString();
    QTest::newRow("typed name of no file") << false << QStringLiteral("/no/such/file.txt");
}

// A cancelled choice and a name that leads to no file end in the same box. The pane and the
// indicator must both be as they were, so a load may not touch either before it knows that there
// is a file.
void TestMainWindow::missingFileShowsTheBoxAndChangesNothing() {
    QFETCH(bool, cancel);
    QFETCH(QString, name);
    auto* pane = Control<ListPane>("Memo2");
    pane->setPlainText(QStringLiteral("before"));
    // A value that is neither the start nor the end of the range, so both a reset to 0 and a jump
    // to 100 would be noticed.
    Control<QProgressBar>("ProgressBar2")->setValue(37);

    SeenBox box;
    if (cancel) {
        CancelNextFileChooser();
    } else {
        TypeIntoNextFileChooser(name);
    }
    CloseNextMessageBox(box);
    ClickButton("Button2");

    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("파일이 존재하지 않습니다"));
    QCOMPARE(box.title, QStringLiteral("Quillfen"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(pane->toPlainText(), QStringLiteral("before"));
    QCOMPARE(Control<QProgressBar>("ProgressBar2")->value(), 37);
}

// The rows differ in the step that fails. Opening a fifo for reading can block until a writer
// comes, and a device such as /dev/zero never ends, so both must be refused at opening.
// /proc/self/mem does open, but reading from its start fails, which gives the other message.
void TestMainWindow::unreadableFileShowsTheErrorAndKeepsThePane_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // What the box says of the reason, when the program finds it itself.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("cut_while_read");
    const QString fifo = QDir(fixture_dir_.path()).filePath(QStringLiteral("fifo"));
    // A fifo left in the folder is used again, because mkfifo fails on a name that exists.
    if (!QFile::exists(fifo) && ::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0) {
        qFatal("cannot make a fifo");
    }
    QTest::newRow("fifo") << fifo << QStringLiteral("파일을 열 수 없습니다") << QString() << false;
    QTest::newRow("device") << QStringLiteral("/dev/zero")
                            << QStringLiteral("파일을 열 수 없습니다") << QString() << false;
    QTest::newRow("read failure") << QStringLiteral("/proc/self/mem")
                                  << QStringLiteral("파일을 읽을 수 없습니다") << QString()
                                  << false;
    // Another program cuts the file to a few bytes, inside its second line,
    // right after the load has opened it and taken its size.
    QTest::newRow("cut while read")
        << WriteFixture(QStringLiteral("cut.txt"), "line-001\nline-002\nline-003\nline-004\n")
        << QStringLiteral("파일을 읽을 수 없습니다")
        << QStringLiteral("읽는 동안 다른 프로그램이 파일을 바꾸었습니다") << true;
}

void TestMainWindow::unreadableFileShowsTheErrorAndKeepsThePane() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    QFETCH(bool, cut_while_read);
    if (cut_while_read) {
        // The window takes the function that opens its files, which lets the test step in between
        // opening and reading. The order inside matters: the reading must exist before the file
        // shrinks, or the load would just see a short file and read it without trouble. The file
        // has 36 bytes and is cut to 10, which is the first line of nine bytes with its end and
        // one byte of the second.
        window_ = std::make_unique<TFrm_Main>([](const std::filesystem::path& opened) {
            quillfen::FileReading reading = quillfen::FileReading::Open(opened);
            std::filesystem::resize_file(opened, 10);
            return reading;
        });
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    auto* pane = Control<ListPane>("Memo1");
    pane->setPlainText(QStringLiteral("kept\n"));

    SeenBox box;
    TypeIntoNextFileChooser(path);
    CloseNextMessageBox(box);
    ClickButton("Button1");

    QVERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Quillfen"));
    // The box has to name the file as well as the trouble, so that a user who loads several files
    // knows which one failed.
    QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
    QVERIFY2(box.text.contains(path), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QCOMPARE(pane->toPlainText(), QStringLiteral("kept\n"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(window_->isVisible());
}

// The two panes are treated differently. Left lines are trimmed and blank ones skipped, while
// right lines count exactly as they stand: with b and c on the left and a right line holding a
// space before b, b is reported and c is not. Trimming does not reach inside a line, and a
// no-break space there is a different character from a plain space. Duplicates on the left are
// reported as often as they occur.
void TestMainWindow::clickOnLeftPaneListsMissingLinesAndLogsThem_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("result_before");
    QTest::addColumn<Lines>("expected");
    QTest::newRow("trimmed, blanks skipped") << "a\n b \n\nc\n"
                                             << "b\n"
                                             << "" << Lines{"a", "c"};
    QTest::newRow("duplicates kept") << "a\na"
                                     << ""
                                     << "" << Lines{"a", "a"};
    QTest::newRow("typed result discarded") << "x\ny"
                                            << "x\ny"
                                            << "typed\nresult" << Lines{};
    QTest::newRow("empty left") << ""
                                << "a"
                                << "old" << Lines{};
    QTest::newRow("untrimmed right entry does not match") << "b\nc"
                                                          << " b\nc"
                                                          << "" << Lines{"b"};
    QTest::newRow("non-breaking space is kept") << "a\u00A0b\na b"
                                                << "a b"
                                                << "" << Lines{"a\u00A0b"};
}

// Clicks twice to show that the result is replaced while the log grows: for the entries a and c
// the log reads a, c after the first click and a, c, a, c after the second. Neither compared pane
// may change, so trimming is done for the comparison and not in the left pane's text.
void TestMainWindow::clickOnLeftPaneListsMissingLinesAndLogsThem() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, result_before);
    QFETCH(Lines, expected);
    Control<ListPane>("Memo1")->setPlainText(left);
    Control<ListPane>("Memo2")->setPlainText(right);
    Control<ListPane>("Memo3")->setPlainText(result_before);

    QByteArray logged;
    for (const std::string& line : expected) {
        logged += QByteArray::fromStdString(line) + "\r\n";
    }
    ClickLeftPane();
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), expected);
    QCOMPARE(ReadLog(), logged);
    // A comparison that finds nothing must not even create the log file.
    QCOMPARE(QFile::exists(LogPath()), !expected.empty());

    ClickLeftPane();
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), expected);
    QCOMPARE(ReadLog(), logged + logged);
    QCOMPARE(Control<ListPane>("Memo1")->toPlainText(), left);
    QCOMPARE(Control<ListPane>("Memo2")->toPlainText(), right);
}

// The same names come in as UTF-8 with a BOM on the left and as CP949 on the right, so they match
// only if both are decoded to one form before comparing. The loaded text ends in a line end, so
// Ctrl+End puts the caret on a new last line, and the committed name becomes a third entry.
void TestMainWindow::loadedFilesAreComparedLikeTypedText() {
    TypeIntoNextFileChooser(
        WriteFixture(QStringLiteral("a.txt"), "\xEF\xBB\xBF홍길동\r\n김철수\r\n"));
    ClickButton("Button1");
    TypeIntoNextFileChooser(WriteFixture(QStringLiteral("b.txt"), "\xB1\xE8\xC3\xB6\xBC\xF6\r\n"));
    ClickButton("Button2");
    // Korean arrives from the input method as committed text.
    auto* left = Control<ListPane>("Memo1");
    QTest::keyClick(left, Qt::Key_End, Qt::ControlModifier);
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("이영희"));
    QApplication::sendEvent(left, &typed);

    ClickLeftPane();
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), (Lines{"홍길동", "이영희"}));
    QCOMPARE(ReadLog(), QByteArray("홍길동\r\n이영희\r\n"));
}

// The left pane gives its lines up twice, by deleting the selection and by being filled anew,
// before the result is read. An implementation that kept bare views into the left pane's text
// would read freed memory here. Typing at the end then checks that such a result can still be
// edited.
void TestMainWindow::theResultOutlivesTheLeftPanesLines() {
    // The result's lines view the left pane's: they stay when those go.
    QString text;
    Lines expected;
    for (int i = 0; i < 3000; ++i) {
        expected.push_back("왼쪽 " + std::to_string(i));
        text += QString::fromStdString(expected.back()) + u'\n';
    }
    auto* left = Control<ListPane>("Memo1");
    left->setPlainText(text);
    ClickLeftPane();
    left->selectAll();
    QTest::keyClick(left, Qt::Key_Delete);
    left->setPlainText(QStringLiteral("다른 목록\n"));
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), expected);
    auto* result = Control<ListPane>("Memo3");
    result->setFocus();
    QTest::keyClick(result, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(result, QStringLiteral("end"));
    QCOMPARE(PaneEntries(*result).back(), std::string("end"));
}

// A left-button click in the left pane is what starts a comparison. The right button on that same
// pane is included so that asking for its menu does not write to the log.
void TestMainWindow::clicksElsewhereCompareNothing() {
    Control<ListPane>("Memo1")->setPlainText(QStringLiteral("a\n"));
    QTest::mouseClick(Control<ListPane>("Memo2")->viewport(), Qt::LeftButton);
    QTest::mouseClick(Control<ListPane>("Memo3")->viewport(), Qt::LeftButton);
    QTest::mouseClick(Control<ListPane>("Memo1")->viewport(), Qt::RightButton);
    QTest::mouseClick(Control<QProgressBar>("ProgressBar1"), Qt::LeftButton);
    QVERIFY(Control<ListPane>("Memo3")->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(LogPath()));
}

namespace {

// Counts the paint events that a widget gets.
class PaintCounter : public QObject {
  public:
    // Watches as an event filter and passes the event on to the base class, which lets it through,
    // so the widget still paints normally while it is counted.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return count_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        count_ += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }

  private:
    int count_ = 0;
};

}  // namespace

void TestMainWindow::longResultShowsWhileTheWindowRepaints() {
    // The result shows before the click's last step, the daily log, is done.
    QString text;
    Lines expected;
    QByteArray logged;
    for (int i = 0; i < 300000; ++i) {
        expected.push_back("줄 " + std::to_string(i));
        text += QString::fromStdString(expected.back()) + u'\n';
        logged += QByteArray::fromStdString(expected.back()) + "\r\n";
    }
    auto* left = Control<ListPane>("Memo1");
    auto* result = Control<ListPane>("Memo3");
    left->setPlainText(text);
    // Handles the paint events that filling the panes has queued before the counter is attached,
    // so what it counts afterwards belongs to the click.
    QApplication::processEvents();
    const PaintCounter paints(result->viewport());
    ClickLeftPane();
    QVERIFY(paints.count() >= 1);
    QCOMPARE(PaneEntries(*result), expected);
    QCOMPARE(ReadLog(), logged);
}

// An ordinary file takes the name of the log's folder, so the folder cannot be made and the log
// cannot be written. The box must say where it wanted to write and how much arrived, here 0 of 2
// result lines, and the result stays in the pane because it was shown before the log was tried.
void TestMainWindow::blockedLogShowsTheErrorAndKeepsTheResult() {
    QFile blocker(QDir(work_dir_.path()).filePath(QStringLiteral("FILE")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Control<ListPane>("Memo1")->setPlainText(QStringLiteral("a\nb\n"));

    SeenBox box;
    CloseNextMessageBox(box);
    ClickLeftPane();

    QVERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.contains(QStringLiteral("일일 기록")), qPrintable(box.text));
    QVERIFY2(box.text.contains(LogPath()), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("결과 2줄 중 0줄")), qPrintable(box.text));
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), (Lines{"a", "b"}));
    QVERIFY(window_->isVisible());
}

// Sends the two events straight to the viewport, which avoids a real drag with its own event loop.
// The enter event must be accepted first, as in a real drag, where a refused one is followed by no
// drop. A failed check here returns from this helper and is recorded against the running test.
void TestMainWindow::Drop(ListPane* pane, QMimeData* data) {
    QWidget* target = pane->viewport();
    const QPointF at(20, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

void TestMainWindow::droppedFilesLoadLikeAConfirmedChoice_data() {
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("indicator");
    QTest::newRow("left") << "Memo1"
                          << "ProgressBar1";
    QTest::newRow("right") << "Memo2"
                           << "ProgressBar2";
}

// The first file's last line has no line end, yet the second file must start on a line of its own:
// with the text already there, the pane holds before, 1, 2 and the CP949 syllable. The load runs
// after the drop has returned, hence the waiting comparison. The tool tip names the file loaded
// last, with the encoding found for it.
void TestMainWindow::droppedFilesLoadLikeAConfirmedChoice() {
    QFETCH(QString, pane);
    QFETCH(QString, indicator);
    auto* target = window_->findChild<ListPane*>(pane);
    target->setPlainText(QStringLiteral("before"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WriteFixture(QStringLiteral("first.txt"), " 1 \r\n2")),
                  QUrl::fromLocalFile(WriteFixture(QStringLiteral("second.txt"), "\xC7\xD1\n"))});
    Drop(target, &data);
    QTRY_COMPARE(PaneEntries(*target), (Lines{"before", "1", "2", "한"}));
    QCOMPARE(window_->findChild<QProgressBar*>(indicator)->value(), 100);
    QVERIFY(target->toolTip().contains(QStringLiteral("second.txt (CP949)")));
}

// The file that is not there comes first in the drop, so the test shows that its box does not keep
// the next file from loading.
void TestMainWindow::droppedMissingFileShowsTheBox() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/no/such/dropped.txt")),
                  QUrl::fromLocalFile(WriteFixture(QStringLiteral("after.txt"), "after\n"))});
    SeenBox box;
    CloseNextMessageBox(box);
    Drop(Control<ListPane>("Memo2"), &data);
    QTRY_VERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("파일이 존재하지 않습니다"));
    QTRY_COMPARE(PaneEntries(*Control<ListPane>("Memo2")), Lines{"after"});
}

// Data without file addresses must still reach the pane's ordinary text handling. The insertion
// happens inside the drop event, so no waiting is needed before the check.
void TestMainWindow::droppedTextIsStillInserted() {
    auto* pane = Control<ListPane>("Memo1");
    QMimeData data;
    data.setText(QStringLiteral("dropped text"));
    QWidget* target = pane->viewport();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(pane->toPlainText(), QStringLiteral("dropped text"));
}

void TestMainWindow::awkwardFilesLoadWithoutLosingALine_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Lines>("entries");
    using namespace std::string_literals;
    // The length is given because a plain literal would end at its first NUL. The second line
    // holds 01 02 FF: the control bytes are trimmed from its start like blanks, and FF, which
    // neither UTF-8 nor CP949 allows there, becomes U+00FF, written C3 BF in UTF-8.
    QTest::newRow("binary with NUL bytes")
        << QByteArray("a\0b\n\x01\x02\xFF\n", 8) << Lines{"a\0b"s, "\xC3\xBF"};
    // Read as CRLF, LF, CR and CRLF, which is four line ends and so four empty entries. Counting
    // CR and LF separately would give six.
    QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r\n") << Lines{"", "", "", ""};
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\nc\rd") << Lines{"a", "b", "c", "d"};
    QTest::newRow("last line without end") << QByteArray("x\ny") << Lines{"x", "y"};
    // After the mark FF FE come the units D55C, 000D, 000A, 0020 and AE00, low byte first. The
    // space in front of the last syllable is trimmed, as in the other encodings.
    QTest::newRow("utf-16 little endian")
        << QByteArray("\xFF\xFE\x5C\xD5\x0D\x00\x0A\x00\x20\x00\x00\xAE", 12) << Lines{"한", "글"};
    QTest::newRow("lines of several megabytes")
        << QByteArray("short\n" + QByteArray(3 << 20, 'x') + "\n" + QByteArray(3 << 20, 'y'))
        << Lines{"short", std::string(3 << 20, 'x'), std::string(3 << 20, 'y')};
    // Broken bytes cost no line and do not spoil their neighbours. In the middle line C7, FF and
    // 81 form no CP949 characters, so each becomes the character with its own number, U+00C7,
    // U+00FF and U+0081, while the lines above and below still decode as Hangul.
    QTest::newRow("cp949 with broken bytes in the middle")
        << QByteArray("\xC7\xD1\r\n\xC7\xFF\x81 z\r\n\xB1\xDB")
        << Lines{"한", "\xC3\x87\xC3\xBF\xC2\x81 z", "글"};
}

void TestMainWindow::awkwardFilesLoadWithoutLosingALine() {
    QFETCH(QByteArray, file);
    QFETCH(Lines, entries);
    TypeIntoNextFileChooser(WriteFixture(QStringLiteral("awkward.txt"), file));
    ClickButton("Button2");
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo2")), entries);
}

void TestMainWindow::droppedBadNamesAreReportedAndChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("vanishes");
    QTest::addColumn<QString>("message");
    QTest::newRow("a folder") << fixture_dir_.path() << false
                              << QStringLiteral("파일을 열 수 없습니다");
    QTest::newRow("a file that vanishes before it is read")
        << QDir(fixture_dir_.path()).filePath(QStringLiteral("vanishing.txt")) << true
        << QStringLiteral("파일이 존재하지 않습니다");
}

// The vanishing file is written here and not in the data function, since it has to exist at the
// moment of the drop and is removed straight after it. No event may be processed between the drop
// and the removal, or the load could find the file still there.
void TestMainWindow::droppedBadNamesAreReportedAndChangeNothing() {
    QFETCH(QString, name);
    QFETCH(bool, vanishes);
    QFETCH(QString, message);
    auto* pane = Control<ListPane>("Memo1");
    pane->setPlainText(QStringLiteral("kept\n"));
    if (vanishes) {
        WriteFixture(QFileInfo(name).fileName(), "gone\n");
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(name)});
    SeenBox box;
    CloseNextMessageBox(box);
    Drop(pane, &data);
    if (vanishes) {
        // The load runs once the drop is over: the file goes before that.
        QVERIFY(QFile::remove(name));
    }
    QTRY_VERIFY(box.seen);
    QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
    QCOMPARE(pane->toPlainText(), QStringLiteral("kept\n"));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestMainWindow::keysInTheLeftPaneRunTheComparison_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Enter on the keypad")
        << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
}

void TestMainWindow::keysInTheLeftPaneRunTheComparison() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto* left = Control<ListPane>("Memo1");
    left->setPlainText(QStringLiteral("a\nb"));
    Control<ListPane>("Memo2")->setPlainText(QStringLiteral("b"));
    // A widget has the keyboard focus only while its window is active, so the window is activated
    // first and the focus is waited for.
    window_->activateWindow();
    left->setFocus();
    QTRY_VERIFY(left->hasFocus());
    QTest::keyClick(left, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    WaitUntilIdle();
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), Lines{"a"});
    QCOMPARE(ReadLog(), QByteArray("a\r\n"));
    // Ctrl+Return must start the comparison without also putting a line break into the pane.
    QCOMPARE(left->toPlainText(), QStringLiteral("a\nb"));

    // The same keys elsewhere compare nothing.
    Control<ListPane>("Memo2")->setFocus();
    QTRY_VERIFY(Control<ListPane>("Memo2")->hasFocus());
    QTest::keyClick(Control<ListPane>("Memo2"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A second comparison would have added the same line to the log again, which makes the log a
    // witness even when the result pane would look the same.
    QCOMPARE(ReadLog(), QByteArray("a\r\n"));
}

void TestMainWindow::toolTipsTellCountsAndEncodings() {
    auto* left = Control<ListPane>("Memo1");
    QVERIFY(left->toolTip().contains(QStringLiteral("항목 0줄")));
    // The mark is a literal of its own because a hex escape takes in every hex digit that follows:
    // written together, \xBF and the letter a would be read as one escape.
    TypeIntoNextFileChooser(WriteFixture(QStringLiteral("bom.txt"),
                                         "\xEF\xBB\xBF"
                                         "a\r\nb\r\nc\r\n"));
    ClickButton("Button1");
    QVERIFY2(left->toolTip().contains(QStringLiteral("항목 3줄")), qPrintable(left->toolTip()));
    QVERIFY(left->toolTip().contains(QStringLiteral("bom.txt (UTF-8 BOM)")));
    QTest::keyClick(left, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(left, QStringLiteral("d"));
    // The loaded file ended in a line end, so the typed letter makes a fourth entry, and the count
    // must follow typing as well as loads. The right pane is empty at the next click, so all four
    // are found.
    QVERIFY(left->toolTip().contains(QStringLiteral("항목 4줄")));

    ClickLeftPane();
    QVERIFY(Control<ListPane>("Memo3")->toolTip().contains(
        QStringLiteral("마지막 비교에서 찾은 줄: 4")));

    // A file with one line in the other encoding says so.
    auto* right = Control<ListPane>("Memo2");
    TypeIntoNextFileChooser(
        WriteFixture(QStringLiteral("mixed.txt"), "한글\r\n\xC7\xD1\xB1\xDB\r\n목록\r\n"));
    ClickButton("Button2");
    // The middle line is CP949 in a file that is otherwise UTF-8. Each line is decoded by what its
    // own bytes allow, so both spellings come out as the same entry, and the tool tip counts the
    // one exception.
    QCOMPARE(PaneEntries(*right), (Lines{"한글", "한글", "목록"}));
    QVERIFY2(right->toolTip().contains(QStringLiteral("mixed.txt (UTF-8 + CP949 (1줄))")),
             qPrintable(right->toolTip()));

    // So does UTF-16 with a unit that is no character, read but for that unit.
    TypeIntoNextFileChooser(
        WriteFixture(QStringLiteral("flawed16.txt"), QByteArray("\xFF\xFE"
                                                                "a\0p\0p\0l\0e\0\n\0\x00\xD8",
                                                                16)));
    ClickButton("Button2");
    // The last unit is D800, half of a surrogate pair with no partner, stored as the bytes 00 D8.
    // The D8 is kept as U+00D8, which is C3 98 in UTF-8, and the 00 does not appear in the entry.
    // The length of 16 is two bytes of mark, twelve for five letters and the line end, and these
    // two.
    QCOMPARE(PaneEntries(*right).back(), std::string("\xC3\x98"));
    QVERIFY2(right->toolTip().contains(
                 QStringLiteral("flawed16.txt (UTF-16 LE, 깨진 문자가 있는 줄 1줄)")),
             qPrintable(right->toolTip()));

    // UTF-16 without a mark, of Hangul and Hanja, is known for UTF-16.
    const QString hanja = QStringLiteral("가가:呵呵:\n가설:假說:\n가설연역법:假說演繹法:\n");
    // Takes the string's own units as raw bytes, two for each, which gives low byte first on the
    // little-endian machines this expects. No mark is written, so the encoding must be told from
    // the content.
    const auto* units = reinterpret_cast<const char*>(hanja.utf16());
    TypeIntoNextFileChooser(
        WriteFixture(QStringLiteral("hanja16.txt"), QByteArray(units, hanja.size() * 2)));
    ClickButton("Button2");
    QCOMPARE(PaneEntries(*right).back(), std::string("가설연역법:假說演繹法:"));
    QVERIFY2(right->toolTip().contains(QStringLiteral("hanja16.txt (UTF-16 LE)")),
             qPrintable(right->toolTip()));

    // A text read in bytes that holds NUL bytes says so, so that a garbled
    // reading is never silent.
    TypeIntoNextFileChooser(
        WriteFixture(QStringLiteral("nul.txt"), QByteArray("abc\0def\r\nxyz\r\n", 14)));
    ClickButton("Button2");
    QCOMPARE(PaneEntries(*right).back(), std::string("xyz"));
    QVERIFY2(right->toolTip().contains(QStringLiteral("nul.txt (UTF-8, NUL 바이트가 있는 줄 1줄)")),
             qPrintable(right->toolTip()));
}

// Button captions are not in the table because they are names that stay the same in every
// language; what changes is the accessible name, the program's message and Qt's own OK button.
// These come from different sets of translations, which is why all three are checked.
void TestMainWindow::wordsFollowTheDesktopsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("left_name");
    QTest::addColumn<QString>("no_such_file");
    QTest::newRow("Korean") << "ko_KR"
                            << "확인"
                            << "왼쪽 목록"
                            << "파일이 존재하지 않습니다";
    QTest::newRow("English") << "en_US"
                             << "OK"
                             << "Left list"
                             << "The file does not exist";
    // A language we have no words for keeps the Korean source words, and
    // Qt's follow them into Korean.
    QTest::newRow("C") << "C"
                       << "확인"
                       << "왼쪽 목록"
                       << "파일이 존재하지 않습니다";
}

void TestMainWindow::wordsFollowTheDesktopsLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, ok);
    QFETCH(QString, left_name);
    QFETCH(QString, no_such_file);
    // Must come before the new window, whose words are chosen while it is built. The window that
    // init made still has the words of the earlier language, so it is replaced.
    const Translations translations{QLocale(locale)};
    // English needs no translation of Qt's own words, since those are written in English. The
    // other rows expect a Korean OK button and cannot be checked without Qt's translation files.
    if (locale != "en_US" && !translations.qt_loaded()) {
        QSKIP("Qt's translations (qt6-translations-l10n) are not installed");
    }
    // The window as the language makes it: its form's words, the code's, Qt's.
    window_ = std::make_unique<TFrm_Main>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(Control<ListPane>("Memo1")->accessibleName(), left_name);
    QCOMPARE(Control<QPushButton>("Button1")->text(), QStringLiteral("Button1"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillfen"));
    SeenBox box;
    QString button;
    CancelNextFileChooser();
    OnNextModal([&](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            box.text = message->text();
            // The ampersand marks the shortcut letter and is not shown, so it is removed before
            // the words are compared.
            button = message->button(QMessageBox::Ok)->text().remove(u'&');
        }
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // A cancelled choice shows the information box with its one button.
    ClickButton("Button1");
    QCOMPARE(box.text, no_such_file);
    QCOMPARE(button, ok);
}

// The result holds four lines, numbered from 0: the name with a no-break space at its end, Apple,
// a name that is nowhere on the right, and a lone ideographic space. Marks belong on 0, 1 and 3,
// but the tool tip speaks of two, because the last has nothing like it on the right and is marked
// for looking blank. Neither of the two special spaces is trimmed, so both lines reach the result.
void TestMainWindow::nearMissesAreMarkedAndExplained() {
    auto* result = Control<ListPane>("Memo3");
    Control<ListPane>("Memo1")->setPlainText(
        QStringLiteral("홍길동\u00A0\nApple\n김철수\nabc\n\u3000\n"));
    Control<ListPane>("Memo2")->setPlainText(QStringLiteral("홍길동\napple\nabc\n"));
    ClickLeftPane();
    // The result and the log are what they are without marks.
    const Lines expected = {"홍길동\u00A0", "Apple", "김철수", "\u3000"};
    QCOMPARE(PaneEntries(*result), expected);
    QCOMPARE(ReadLog(), QByteArray("홍길동\u00A0\r\nApple\r\n김철수\r\n\u3000\r\n"));
    // The marks come a moment after the result.
    const auto marked = [result] {
        std::vector<std::size_t> lines;
        for (const auto& [line, tint] : result->line_tints()) {
            lines.push_back(line);
        }
        return lines;
    };
    QTRY_COMPARE(marked(), (std::vector<std::size_t>{0, 1, 3}));
    QVERIFY2(result->toolTip().contains(QStringLiteral("(그중 2줄은 오른쪽에 다른 꼴로 있음)")),
             qPrintable(result->toolTip()));

    // The event needs the point twice, in the viewport's coordinates and on the screen. Taking it
    // from the first character's rectangle keeps the test independent of font size and margins.
    const QPoint first = result->CharacterRect({0, 0}).center();
    QHelpEvent help(QEvent::ToolTip, first, result->viewport()->mapToGlobal(first));
    QApplication::sendEvent(result->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(),
                 QStringLiteral("오른쪽 1번째 줄 '홍길동'과 다릅니다: 끝에 U+00A0 NO-BREAK SPACE"));
    QToolTip::hideText();

    std::unique_ptr<QMenu> menu(
        result->CreateContextMenu(nullptr, result->CharacterRect({1, 0}).center()));
    QAction* show_right = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("오른쪽에서 보기")) {
            show_right = action;
        }
    }
    QVERIFY(show_right != nullptr);
    show_right->trigger();
    QCOMPARE(Control<ListPane>("Memo2")->SelectedText(), QStringLiteral("apple"));
    // The third result line has no counterpart on the right, so its menu must not offer to show
    // one.
    std::unique_ptr<QMenu> plain(
        result->CreateContextMenu(nullptr, result->CharacterRect({2, 0}).center()));
    for (QAction* action : plain->actions()) {
        QVERIFY(action->text() != QStringLiteral("오른쪽에서 보기"));
    }

    // Typing into the result drops the marks.
    result->setFocus();
    QTest::keyClick(result, Qt::Key_X);
    QVERIFY(result->line_tints().empty());
}

namespace {

// WCAG's relative luminance and the contrast ratio of two colours.
double Luminance(const QColor& colour) {
    // Undoes the gamma curve of one channel, which runs from 0 to 1, with its straight piece near
    // black. The three weights add up to 1, so white comes out as 1 and black as 0.
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// Sorting the two first makes the order of the arguments irrelevant and the ratio at least 1.
// White on black gives 1.05 / 0.05 = 21. White text on the dark palette's base of 42, 42, 42,
// whose luminance is about 0.023, gives about 14.4.
double Contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b));
    const double darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

}  // namespace

void TestMainWindow::nearMissTintReadsUnderALightAndADarkPalette_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("the style's own") << QApplication::style()->standardPalette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    QTest::newRow("dark") << dark;
}

void TestMainWindow::nearMissTintReadsUnderALightAndADarkPalette() {
    QFETCH(QPalette, palette);
    // Set on the window and inherited by the panes, which is why the result pane's own palette is
    // read further down for the colours it really shows.
    window_->setPalette(palette);
    auto* result = Control<ListPane>("Memo3");
    Control<ListPane>("Memo1")->setPlainText(QStringLiteral("Apple\n"));
    Control<ListPane>("Memo2")->setPlainText(QStringLiteral("apple\n"));
    ClickLeftPane();
    QTRY_VERIFY(!result->line_tints().empty());
    const QColor tint = result->line_tints().begin()->second;
    const QPalette& shown = result->palette();
    // 4.5 is the least contrast that WCAG asks for between normal text and its background at level
    // AA. The tint must also differ from the selection colour and the plain background, or a
    // marked line would look selected or unmarked.
    QVERIFY2(Contrast(tint, shown.color(QPalette::Text)) >= 4.5,
             qPrintable(QStringLiteral("text on the tint %1").arg(tint.name())));
    QVERIFY(tint != shown.color(QPalette::Highlight) && tint != shown.color(QPalette::Base));
}

// A mark refers to a right line by its place. Here apple moves from the second line to the third,
// so a mark that was kept would lead to the wrong line. The marks are dropped on the edit, not
// adjusted, and the menu action goes with them.
void TestMainWindow::nearMissMarksGoWhenTheRightPaneChanges() {
    auto* result = Control<ListPane>("Memo3");
    auto* right = Control<ListPane>("Memo2");
    Control<ListPane>("Memo1")->setPlainText(QStringLiteral("Apple\n"));
    right->setPlainText(QStringLiteral("x\napple\n"));
    ClickLeftPane();
    QTRY_VERIFY(!result->line_tints().empty());
    // A line put in above: the right line the mark named has moved.
    right->setFocus();
    QTest::keyClick(right, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(right, QStringLiteral("new"));
    QTest::keyClick(right, Qt::Key_Return);
    QVERIFY(result->line_tints().empty());
    std::unique_ptr<QMenu> menu(
        result->CreateContextMenu(nullptr, result->CharacterRect({0, 0}).center()));
    for (QAction* action : menu->actions()) {
        QVERIFY(action->text() != QStringLiteral("오른쪽에서 보기"));
    }
}

// The missing file stands between two good ones, and the last still loads after the box is closed.
// The left pane is compared without waiting, because its file is shown before those of the right
// pane are finished.
void TestMainWindow::filesGivenAtStartLoadIntoTheirPanes() {
    const QString a = WriteFixture(QStringLiteral("a.txt"), "a1\r\na2\r\n");
    const QString b1 = WriteFixture(QStringLiteral("b1.txt"), "\xC7\xD1\r\n");
    const QString b2 = WriteFixture(QStringLiteral("b2.txt"), "b2\n");
    SeenBox box;
    CloseNextMessageBox(box);
    window_->LoadFilesIntoPanes({a}, {b1, QStringLiteral("/no/such/file.txt"), b2});
    QTRY_COMPARE(PaneEntries(*Control<ListPane>("Memo2")), (Lines{"한", "b2"}));
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo1")), (Lines{"a1", "a2"}));
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("파일이 존재하지 않습니다"));
    QCOMPARE(Control<QProgressBar>("ProgressBar1")->value(), 100);
}

void TestMainWindow::filesForBothPanesAreReadAtOnceAndShownInTurn_data() {
    // Which of the two files another program cuts while it is read.
    QTest::addColumn<QString>("cut");
    QTest::newRow("neither") << QString();
    QTest::newRow("the left") << QStringLiteral("left");
    QTest::newRow("the right") << QStringLiteral("right");
}

// The window given a file for each pane reads both in one job, and shows
// them as two loads one after the other would: the left first, a file that
// fails in its box before the other is shown, the other loaded all the same.
void TestMainWindow::filesForBothPanesAreReadAtOnceAndShownInTurn() {
    QFETCH(QString, cut);
    window_ = std::make_unique<TFrm_Main>([](const std::filesystem::path& opened) {
        quillfen::FileReading reading = quillfen::FileReading::Open(opened);
        // The file's name decides whether it is cut, so the same opener serves all rows. As in the
        // single load, the file shrinks after it has been opened, and the reading then comes up
        // short.
        if (opened.filename().string().starts_with("cut")) {
            std::filesystem::resize_file(opened, 10);
        }
        return reading;
    });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    Lines left_lines;
    Lines right_lines;
    const QString left = WriteLongList(
        cut == QStringLiteral("left") ? QStringLiteral("cut_a.txt") : QStringLiteral("a.txt"), 3000,
        &left_lines);
    const QString right = WriteFixture(
        cut == QStringLiteral("right") ? QStringLiteral("cut_b.txt") : QStringLiteral("b.txt"),
        "오른쪽 끝\r\n목록 1\r\n목록 2000\r\n");
    right_lines = {"오른쪽 끝", "목록 1", "목록 2000"};
    QStringList jobs;
    // Records the name of each job as it starts, to show how the work was divided. The slot writes
    // to a local by reference and stays connected until the window goes, so the window has to be
    // idle before the test returns.
    connect(window_->findChild<JobRunner*>(), &JobRunner::started, this,
            [&](const QString& job) { jobs.push_back(job); });
    SeenBox box;
    std::optional<std::pair<Lines, Lines>> panes_at_box;
    if (!cut.isEmpty()) {
        OnNextModal([&](QWidget* modal) {
            auto* message = qobject_cast<QMessageBox*>(modal);
            QVERIFY(message != nullptr);
            box = {true, message->windowTitle(), message->text(), message->icon(),
                   message->standardButtons()};
            // Copies both panes while the box is still open. Their contents after the load could
            // not tell whether the box came before or after the other file was shown.
            panes_at_box.emplace(PaneEntries(*Control<ListPane>("Memo1")),
                                 PaneEntries(*Control<ListPane>("Memo2")));
            QTest::keyClick(message, Qt::Key_Return);
        });
    }

    window_->LoadFilesIntoPanes({left}, {right});
    WaitUntilIdle();

    const Lines left_shown = cut == QStringLiteral("left") ? Lines{} : left_lines;
    const Lines right_shown = cut == QStringLiteral("right") ? Lines{} : right_lines;
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo1")), left_shown);
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo2")), right_shown);
    // An indicator reaches 100 exactly when its own file was loaded, whatever happened to the
    // other.
    QCOMPARE(Control<QProgressBar>("ProgressBar1")->value() == 100, cut != QStringLiteral("left"));
    QCOMPARE(Control<QProgressBar>("ProgressBar2")->value() == 100, cut != QStringLiteral("right"));
    if (cut.isEmpty()) {
        QVERIFY(!box.seen);
        // The right pane's table comes with its file.
        QCOMPARE(jobs, (QStringList{"load"}));
    } else {
        QVERIFY(box.seen);
        QVERIFY2(box.text.startsWith(QStringLiteral("파일을 읽을 수 없습니다")),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(cut == QStringLiteral("left") ? left : right),
                 qPrintable(box.text));
        // The left file's box before the right file is shown; the right's
        // after the left file is.
        QCOMPARE(panes_at_box->first, left_shown);
        QCOMPARE(panes_at_box->second, Lines{});
        QCOMPARE(jobs, QStringList{"load"});
    }
    ClickLeftPane();
    // Works out the expected result with a plain search, independent of the program's table. With
    // both files whole, two of the 3000 left lines are also on the right, so 2998 are missing;
    // with the right file cut all 3000 are, and with the left one cut none.
    Lines missing;
    for (const std::string& line : left_shown) {
        if (std::find(right_shown.begin(), right_shown.end(), line) == right_shown.end()) {
            missing.push_back(line);
        }
    }
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), missing);
}

// Names as a Windows archive leaves them: CP949 (홍길동.txt) and Latin-1
// (café.txt), given at start and dropped.
void TestMainWindow::filesNamedInOtherEncodingsLoad() {
    const QByteArray folder = QFile::encodeName(fixture_dir_.path()) + '/';
    const QByteArray cp949 = folder + "\xC8\xAB\xB1\xE6\xB5\xBF.txt";
    const QByteArray latin1 = folder + "caf\xE9.txt";
    for (const auto& [name, text] : {std::pair{cp949, "cp949\n"}, std::pair{latin1, "latin\n"}}) {
        // Written through the standard library with the raw bytes of the name. These names are not
        // valid UTF-8, so passing them through a QString in the usual way would change them.
        std::ofstream(name.toStdString()) << text;
    }
    window_->LoadFilesIntoPanes({FileNameFromBytes(cp949)}, {});
    QTRY_COMPARE(PaneEntries(*Control<ListPane>("Memo1")), Lines{"cp949"});
    // The tool tip shows the CP949 name as UTF-8 as far as that goes: C8 AB happens to be the
    // character U+022B, B1 fits nowhere and is shown as an escape, and E6 B5 BF is U+6D7F. The odd
    // display does not matter for loading, which needs the exact bytes.
    QVERIFY2(Control<ListPane>("Memo1")->toolTip().contains(QStringLiteral("ȫ\\xB1浿.txt")),
             qPrintable(Control<ListPane>("Memo1")->toolTip()));

    QMimeData data;
    // Percent-encodes the raw bytes, so E9 travels as %E9 just as a file manager would send it;
    // the slashes are left alone to keep the path's structure.
    data.setUrls({QUrl::fromEncoded("file://" + latin1.toPercentEncoding("/"))});
    Drop(Control<ListPane>("Memo2"), &data);
    QTRY_COMPARE(PaneEntries(*Control<ListPane>("Memo2")), Lines{"latin"});
}

// The second file arrives while the first is between two of its steps. It must wait its turn, so
// its three lines stand after all 200000 of the first and not among them. The count is waited for
// first, and the lines are compared once it is right.
void TestMainWindow::fileDroppedDuringALoadLoadsAfterIt() {
    Lines expected;
    const QString big = WriteLongList(QStringLiteral("big.txt"), 200000, &expected);
    const QString small = WriteFixture(QStringLiteral("small.txt"), "x\ny\nz\n");
    expected.insert(expected.end(), {"x", "y", "z"});
    auto* left = Control<ListPane>("Memo1");
    QMimeData small_drop;
    small_drop.setUrls({QUrl::fromLocalFile(small)});
    OnceDuringLoad(Control<QProgressBar>("ProgressBar1"), [&] { Drop(left, &small_drop); });
    QMimeData big_drop;
    big_drop.setUrls({QUrl::fromLocalFile(big)});
    Drop(left, &big_drop);
    QTRY_COMPARE_WITH_TIMEOUT(PaneEntries(*left).size(), expected.size(), 30000);
    QCOMPARE(PaneEntries(*left), expected);
}

void TestMainWindow::inputDuringALongLoadIsThrownAway() {
    const QString big = WriteLongList(QStringLiteral("big.txt"), 200000);
    auto* left = Control<ListPane>("Memo1");
    left->setPlainText(QStringLiteral("typed\n"));
    Control<ListPane>("Memo2")->setPlainText(QStringLiteral("other\n"));
    QWidget* viewport = left->viewport();
    OnceDuringLoad(Control<QProgressBar>("ProgressBar2"), [&] {
        // A user's impatient clicks and keys, while the load runs.
        for (int click = 0; click < 3; ++click) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, 10));
        }
        QTest::keyClick(left, Qt::Key_A);
        QTest::keyClick(left, Qt::Key_F5);
    });
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(big)});
    Drop(Control<ListPane>("Memo2"), &drop);
    // The count is the 200000 loaded lines and the one that was already in the pane.
    QTRY_COMPARE_WITH_TIMEOUT(PaneEntries(*Control<ListPane>("Memo2")).size(), std::size_t{200001},
                              30000);
    // Gives any click or key that had been stored and not discarded the time to take effect before
    // the checks that nothing happened.
    QTest::qWait(50);
    QVERIFY(Control<ListPane>("Memo3")->toPlainText().isEmpty());
    QVERIFY(!QFile::exists(LogPath()));
    QCOMPARE(left->toPlainText(), QStringLiteral("typed\n"));
    // Once the load is over, a click compares again.
    ClickLeftPane();
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), Lines{"typed"});
}

// The load must stop where it is and not run to the end first, so fewer than all the lines may be
// in the pane. The cursor set for the load has to be put back on this way out too.
void TestMainWindow::closingDuringALoadStopsItAndCloses() {
    const QString big = WriteLongList(QStringLiteral("big.txt"), 200000);
    auto* left = Control<ListPane>("Memo1");
    OnceDuringLoad(Control<QProgressBar>("ProgressBar1"), [&] { window_->close(); });
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(big)});
    Drop(left, &drop);
    QTRY_VERIFY(!window_->isVisible());
    QVERIFY(PaneEntries(*left).size() < 200000);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestMainWindow::closingWhileBothPanesLoadStopsBothAndCloses_data() {
    // The indicator whose first move closes the window: while both files
    // are read, or while the other one is read after the first is done.
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<int>("left_lines");
    QTest::newRow("both read") << QStringLiteral("ProgressBar2") << 200000;
    QTest::newRow("the left read first") << QStringLiteral("ProgressBar1") << 10;
}

void TestMainWindow::closingWhileBothPanesLoadStopsBothAndCloses() {
    QFETCH(QString, indicator);
    QFETCH(int, left_lines);
    const QString left = WriteLongList(QStringLiteral("left.txt"), left_lines);
    // Much longer than the left file in either row, so it is still being read when the chosen
    // indicator first moves. The right pane must then stay empty: a file that was stopped is not
    // shown in part.
    const QString right = WriteLongList(QStringLiteral("right.txt"), 400000);
    OnceDuringLoad(Control<QProgressBar>(qPrintable(indicator)), [&] { window_->close(); });
    window_->LoadFilesIntoPanes({left}, {right});
    QTRY_VERIFY(!window_->isVisible());
    QVERIFY(PaneEntries(*Control<ListPane>("Memo2")).empty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// A file for the empty right pane read beside one for the left pane brings
// the table of its lines that the comparison searches; any other load into
// the right pane makes it once the file shows. It is kept for the clicks
// that find the pane as it stood; an edit after it, and a load into the other
// pane, are compared as they stand.
void TestMainWindow::theRightPanesTableServesUntilThePaneChanges() {
    QStringList jobs;
    connect(window_->findChild<JobRunner*>(), &JobRunner::started, this,
            [&](const QString& job) { jobs.push_back(job); });
    window_->LoadFilesIntoPanes({WriteFixture(QStringLiteral("a.txt"), "a\nb\nc\n")},
                                {WriteFixture(QStringLiteral("b.txt"), "b\nc\nd\n")});
    WaitUntilIdle();
    // A file for each pane, read at once, the right one's table made with it.
    QCOMPARE(jobs, (QStringList{"load"}));
    auto* result = Control<ListPane>("Memo3");
    // Two clicks with nothing changed between them, so the second is answered from the table that
    // is already there and must give the same result.
    ClickLeftPane();
    QCOMPARE(PaneEntries(*result), (Lines{"a"}));
    ClickLeftPane();
    QCOMPARE(PaneEntries(*result), (Lines{"a"}));

    // "b" taken out of the right pane, then "a" typed in its place.
    auto* right = Control<ListPane>("Memo2");
    right->setFocus();
    right->SetCaret({0, 0});
    // Extends the selection over the letter b, so Delete leaves an empty first line. The right
    // pane is then an empty line, c and d, and b is missing too. Typing a there makes it a, c, d,
    // which leaves b alone. A table used past these edits would still answer a.
    right->SetCaret({0, 1}, true);
    QTest::keyClick(right, Qt::Key_Delete);
    ClickLeftPane();
    QCOMPARE(PaneEntries(*result), (Lines{"a", "b"}));
    right->setFocus();
    QTest::keyClicks(right, QStringLiteral("a"));
    ClickLeftPane();
    QCOMPARE(PaneEntries(*result), (Lines{"b"}));

    // A second file into the right pane makes the table of all its lines
    // after it is shown.
    window_->LoadFilesIntoPanes({WriteFixture(QStringLiteral("a2.txt"), "e\n")},
                                {WriteFixture(QStringLiteral("b2.txt"), "b\n")});
    WaitUntilIdle();
    // One such job in the whole test: the first load brought its table along, and the clicks after
    // the edits started no job of this name. The panes now hold a, b, c, e and a, c, d, b, so e is
    // what remains.
    QCOMPARE(jobs.count(QStringLiteral("right table")), 1);
    ClickLeftPane();
    QCOMPARE(PaneEntries(*result), (Lines{"e"}));
    QCOMPARE(ReadLog(), QByteArray("a\r\na\r\na\r\nb\r\nb\r\ne\r\n"));
}

// The table is made after the file is shown, so closing at this point loses just the table: all
// the lines are in the pane, and the window need not wait for the job to finish.
void TestMainWindow::closingWhileTheRightPanesTableIsMadeCloses() {
    const QString big = WriteLongList(QStringLiteral("big.txt"), 200000);
    connect(window_->findChild<JobRunner*>(), &JobRunner::started, this, [&](const QString& job) {
        if (job == QStringLiteral("right table")) {
            window_->close();
        }
    });
    window_->LoadFilesIntoPanes({}, {big});
    QTRY_VERIFY(!window_->isVisible());
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo2")).size(), std::size_t{200000});
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TestMainWindow::clickWhileTheRightPanesTableIsMadeComparesOnceItIs_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("click") << false;
    QTest::newRow("F5") << true;
}

// The load into a right pane that held a line is told, and the user
// compares at once: the table that the load set off (the file read beside
// the left one could not bring it) is still being made, and the comparison
// waits for it.
void TestMainWindow::clickWhileTheRightPanesTableIsMadeComparesOnceItIs() {
    QFETCH(bool, byKey);
    QStringList jobs;
    auto* left = Control<ListPane>("Memo1");
    Control<ListPane>("Memo2")->setPlainText(QStringLiteral("e\n"));
    connect(window_->findChild<JobRunner*>(), &JobRunner::started, this, [&](const QString& job) {
        jobs.push_back(job);
        // Acts on the table's job alone. The slot is called for the later jobs too, and clicking
        // again when the comparison starts would ask for another one.
        if (job != QStringLiteral("right table")) {
            return;
        }
        if (byKey) {
            left->setFocus();
            QTest::keyClick(left, Qt::Key_F5);
        } else {
            QTest::mouseClick(left->viewport(), Qt::LeftButton);
        }
    });
    window_->LoadFilesIntoPanes({WriteFixture(QStringLiteral("a.txt"), "a\nb\nc\n")},
                                {WriteFixture(QStringLiteral("b.txt"), "b\nc\nd\n")});
    WaitUntilIdle();
    // The order shows that the comparison waited for the table and that the request made meanwhile
    // was kept and carried out once. The right pane holds e, b, c and d by then, so just a is
    // missing.
    QCOMPARE(jobs, (QStringList{"load", "right table", "comparison", "daily log", "near misses"}));
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), (Lines{"a"}));
    QCOMPARE(ReadLog(), QByteArray("a\r\n"));
}

// Unlike a load or a comparison, writing the log is not broken off by closing, as that would leave
// part of a result in it. The window stays visible after the request to close, writes all 5000
// lines once the lock is free, and then goes.
void TestMainWindow::closingWhileTheLogIsWrittenWritesItWholeFirst() {
    // The folder must exist before the lock is taken, because the helper creates the log file in
    // it but not the folder.
    QVERIFY(QDir(work_dir_.path()).mkpath(QStringLiteral("FILE")));
    // Another program appends to the same log: this one waits its turn.
    const std::unique_ptr<QProcess> other = HoldLockElsewhere(LogPath(), 0.5);
    QString text;
    QByteArray logged;
    for (int i = 0; i < 5000; ++i) {
        text += QStringLiteral("줄 %1\n").arg(i);
        logged += QStringLiteral("줄 %1\r\n").arg(i).toUtf8();
    }
    Control<ListPane>("Memo1")->setPlainText(text);
    bool visible_after_close = false;
    connect(window_->findChild<JobRunner*>(), &JobRunner::started, this, [&](const QString& job) {
        if (job == QStringLiteral("daily log")) {
            window_->close();
            visible_after_close = window_->isVisible();
        }
    });
    QTest::mouseClick(Control<ListPane>("Memo1")->viewport(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 10000);
    QVERIFY(visible_after_close);
    QCOMPARE(ReadLog(), logged);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Lets the other process end by itself; destroying a QProcess that still runs would kill it.
    other->waitForFinished();
}

void TestMainWindow::fileDroppedDuringAComparisonLoadsAfterIt_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("left");
    QTest::addColumn<Lines>("result");
    QTest::addColumn<QByteArray>("logged");
    QTest::addColumn<std::size_t>("marks");
    QTest::addColumn<Lines>("loaded");
    for (const char* job : {"comparison", "daily log", "near misses"}) {
        QTest::newRow(job) << job << "Apple\nb\n"
                           << Lines{"Apple", "b"} << QByteArray("Apple\r\nb\r\n") << std::size_t{1}
                           << Lines{"Apple", "b", "c"};
    }
    // Even a comparison that finds nothing passes through the log's job, so a drop can arrive
    // there too. It must still load afterwards, with no log written and nothing marked.
    QTest::newRow("daily log of an empty result")
        << "daily log"
        << "a\n"
        << Lines{} << QByteArray() << std::size_t{0} << Lines{"a", "c"};
}

// Drops a file at the start of the named job. The new line c is not on the right, so it would
// appear in the result if the comparison looked at the pane after the drop. Waiting for idle
// covers the comparison, the jobs that follow it and the load that was put off.
void TestMainWindow::fileDroppedDuringAComparisonLoadsAfterIt() {
    QFETCH(QString, job);
    QFETCH(QString, left);
    QFETCH(Lines, result);
    QFETCH(QByteArray, logged);
    QFETCH(std::size_t, marks);
    QFETCH(Lines, loaded);
    auto* left_pane = Control<ListPane>("Memo1");
    left_pane->setPlainText(left);
    Control<ListPane>("Memo2")->setPlainText(QStringLiteral("a\napple\n"));
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(WriteFixture(QStringLiteral("more.txt"), "c\n"))});
    bool dropped = false;
    connect(window_->findChild<JobRunner*>(), &JobRunner::started, this, [&](const QString& name) {
        // The flag keeps the drop to one, even if a job of that name should start again.
        if (name == job && !dropped) {
            dropped = true;
            Drop(left_pane, &drop);
        }
    });
    ClickLeftPane();
    QVERIFY(dropped);
    // Compared as the panes stood at the click, logged and marked; then loaded.
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), result);
    QCOMPARE(ReadLog(), logged);
    QCOMPARE(Control<ListPane>("Memo3")->line_tints().size(), marks);
    QCOMPARE(PaneEntries(*left_pane), loaded);
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// The rows show what has been finished at each point. Closing during the comparison leaves neither
// result nor log; closing during the search for near misses leaves both complete and loses just
// the marks.
void TestMainWindow::closingDuringAComparisonStopsItAndCloses_data() {
    QTest::addColumn<QString>("job");
    QTest::addColumn<Lines>("result");
    QTest::addColumn<QByteArray>("logged");
    QTest::newRow("comparison") << "comparison" << Lines{} << QByteArray();
    QTest::newRow("near misses") << "near misses" << Lines{"Apple", "b"}
                                 << QByteArray("Apple\r\nb\r\n");
}

void TestMainWindow::closingDuringAComparisonStopsItAndCloses() {
    QFETCH(QString, job);
    QFETCH(Lines, result);
    QFETCH(QByteArray, logged);
    Control<ListPane>("Memo1")->setPlainText(QStringLiteral("Apple\nb\n"));
    Control<ListPane>("Memo2")->setPlainText(QStringLiteral("apple\n"));
    connect(window_->findChild<JobRunner*>(), &JobRunner::started, this, [&](const QString& name) {
        if (name == job) {
            window_->close();
        }
    });
    QTest::mouseClick(Control<ListPane>("Memo1")->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!window_->isVisible());
    QVERIFY(!window_->IsWorking());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // What the stopped job would have handed back never comes.
    QTest::qWait(50);
    QCOMPARE(PaneEntries(*Control<ListPane>("Memo3")), result);
    QCOMPARE(ReadLog(), logged);
    QVERIFY(Control<ListPane>("Memo3")->line_tints().empty());
}

namespace {

// Lowers the process's address-space limit to what it uses now plus
// `headroom` bytes, and puts the old limit back when it goes.
class AddressSpaceLimit {
  public:
    // Lowers the soft limit and leaves the hard one as it was, so that an ordinary process may
    // raise it again later. If no VmSize line is found, the limit stays untouched.
    explicit AddressSpaceLimit(qint64 headroom) {
        // Memory freed earlier but still kept by the allocator counts as used;
        // give it back first, so that the headroom is what it says.
        ::malloc_trim(0);
        ::getrlimit(RLIMIT_AS, &saved_);
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        // Files in /proc report a size of 0, so everything is read at once and split afterwards.
        // From a line such as VmSize: 204800 kB, the part after the seven characters of the label
        // is trimmed and its first word taken, and 204800 times 1024 gives 209715200 bytes.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:")) {
                const qint64 used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
                const rlimit lowered{static_cast<rlim_t>(used + headroom), saved_.rlim_max};
                ::setrlimit(RLIMIT_AS, &lowered);
            }
        }
    }
    ~AddressSpaceLimit() { Lift(); }
    // Can be called more than once, since it just sets the saved limit again; the destructor calls
    // it as well.
    void Lift() { ::setrlimit(RLIMIT_AS, &saved_); }

  private:
    rlimit saved_{};
};

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

}  // namespace

// The list is written before the limit applies, so the test's own memory does not count against
// it. 150 << 20 is 157286400 bytes, which is below what the pane would need, so the load must give
// up, say so, and leave the pane with the text it had.
void TestMainWindow::processMemoryLimitRefusesALoad() {
    if (UnderAddressSanitizer()) {
        QSKIP("AddressSanitizer reserves more address space than any limit leaves");
    }
    // Two million lines need about 190 MB in a pane, more than the limit leaves.
    const QString big = WriteLongList(QStringLiteral("big.txt"), 2000000);
    auto* left = Control<ListPane>("Memo1");
    left->setPlainText(QStringLiteral("kept\n"));
    SeenBox box;
    TypeIntoNextFileChooser(big);
    CloseNextMessageBox(box);
    {
        const AddressSpaceLimit limit(150 << 20);
        ClickButton("Button1");
    }
    QVERIFY(box.seen);
    QVERIFY2(box.text.startsWith(QStringLiteral("파일이 너무 커서")), qPrintable(box.text));
    QVERIFY2(box.text.contains(big), qPrintable(box.text));
    QCOMPARE(left->toPlainText(), QStringLiteral("kept\n"));
}

// The table takes 2500000 times 16, or 40000000 bytes, against a headroom of 16777216. Running out
// must end in a box and not in a crash, with the left pane unchanged and nothing logged.
void TestMainWindow::runningOutOfMemoryInTheComparisonShowsTheBox() {
    if (UnderAddressSanitizer()) {
        QSKIP("AddressSanitizer reserves more address space than any limit leaves");
    }
    // A right list whose table (sixteen bytes a line) needs more fresh
    // address space than the limit leaves.
    QString text;
    QString other;
    for (int i = 0; i < 1500000; ++i) {
        text += QStringLiteral("줄 ") + QString::number(i) + u'\n';
    }
    for (int i = 0; i < 2500000; ++i) {
        other += QStringLiteral("행 ") + QString::number(i) + u'\n';
    }
    Control<ListPane>("Memo1")->setPlainText(text);
    Control<ListPane>("Memo2")->setPlainText(other);
    Control<ListPane>("Memo3")->setPlainText(QStringLiteral("old\n"));
    // Lets the panes finish the work that filling them has queued, so that its memory is already
    // counted as used when the limit is measured.
    QApplication::processEvents();
    SeenBox box;
    auto limit = std::make_unique<AddressSpaceLimit>(16 << 20);
    OnNextModal([&](QWidget* modal) {
        // Lifted before anything else, so that looking at the box and closing it do not run out of
        // memory themselves. The second reset further down matters when no box came, and does
        // nothing otherwise.
        limit.reset();
        auto* message = qobject_cast<QMessageBox*>(modal);
        QVERIFY(message != nullptr);
        box = {true, message->windowTitle(), message->text(), message->icon(), {}};
        QTest::keyClick(message, Qt::Key_Return);
    });
    ClickLeftPane();
    limit.reset();
    QVERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.startsWith(QStringLiteral("메모리가 부족합니다")), qPrintable(box.text));
    QCOMPARE(Control<ListPane>("Memo1")->toPlainText(), text);
    QVERIFY(!QFile::exists(LogPath()));
    QVERIFY(window_->isVisible());
}

// Supplies a main with a QApplication, which the widgets need. The moc output is included below
// because the test class, with its Q_OBJECT, is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_U_Main.moc"
