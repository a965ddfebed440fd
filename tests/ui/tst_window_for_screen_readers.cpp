// What the window tells screen readers of its work without moving the focus,
// and that the focus comes back after its dialogs. Runs offscreen, and again
// under X11 in a desktop session of its own, where the screen readers' bus is
// real: only there does Qt hand accessibility events on, so only there are
// the events themselves checked.

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "ui/U_Main.h"
#include "ui/modal_helpers.h"
#include "ui/pane/list_pane.h"
#include "ui/screen_reader_notice.h"
#include "words/translations.h"

using namespace quillfen::testing;

namespace {

// The names the window's notice showed with, in order, while this lives.
class NoticeEar {
  public:
    // Installing a handler returns the one it replaces, kept here so that the destructor can put
    // it back. Until the body has set current_, Hear finds null and drops the event.
    NoticeEar() : previous_(QAccessible::installUpdateHandler(&Hear)) { current_ = this; }
    // The handler goes back before current_ is cleared. Since current_ is shared, ears must not
    // overlap: the end of one would make another deaf.
    ~NoticeEar() {
        QAccessible::installUpdateHandler(previous_);
        current_ = nullptr;
    }
    // A copy's destructor would put the old handler back and clear current_ while the first ear
    // still listens.
    NoticeEar(const NoticeEar&) = delete;
    NoticeEar& operator=(const NoticeEar&) = delete;

    QStringList shown;

  private:
    // Static, because Qt takes a plain function pointer with no object; current_ leads back to the
    // ear. Events are not passed on to previous_ while the ear lives.
    static void Hear(QAccessibleEvent* event) {
        if (current_ != nullptr && event->type() == QAccessible::ObjectShow &&
            qobject_cast<ScreenReaderNotice*>(event->object()) != nullptr) {
            // The name is read during the event, before later news can replace it, so the same
            // news told twice gives two entries.
            current_->shown << event->accessibleInterface()->text(QAccessible::Name);
        }
    }

    static inline NoticeEar* current_ = nullptr;
    QAccessible::UpdateHandler previous_;
};

}  // namespace

// Qt Test calls initTestCase once, but init and cleanup around each test function and each of its
// data rows, so no row sees the panes or news of another.
class TestWindowForScreenReaders : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theNoticeIsANotificationThatShowsNothing();
    void eachLoadIsToldWithItsFileAndCount();
    void eachComparisonIsToldWithWhatItFound_data();
    void eachComparisonIsToldWithWhatItFound();
    void theNewsIsToldInTheDesktopsLanguage_data();
    void theNewsIsToldInTheDesktopsLanguage();
    void theFocusComesBackAfterTheChooserAndTheBox_data();
    void theFocusComesBackAfterTheChooserAndTheBox();

  private:
    QString WriteFixture(const QString& name, const QByteArray& bytes);
    ScreenReaderNotice* Notice() { return window_->findChild<ScreenReaderNotice*>(); }
    // Runs the event loop while it waits, which the jobs need to hand back their results. Files
    // that wait keep the window busy, so this covers a whole queue of loads. On a timeout only
    // this method returns; the caller goes on.
    void WaitUntilIdle() { QTRY_VERIFY_WITH_TIMEOUT(!window_->IsWorking(), 30000); }
    // The news the notice tells, once it tells `expected`; with the events
    // screen readers get, when Qt hands them on here.
    void VerifyNews(const NoticeEar& ear, const QStringList& expected);

    bool events_checked_ = false;
    QTemporaryDir work_dir_;
    QTemporaryDir fixture_dir_;
    // Declared after the directories, so it is destroyed before they are removed.
    std::unique_ptr<TFrm_Main> window_;
};

void TestWindowForScreenReaders::initTestCase() {
    QVERIFY(work_dir_.isValid());
    QVERIFY(fixture_dir_.isValid());
    // Relative paths now lead into the temporary directory, where cleanup removes FILE after each
    // row.
    QVERIFY(QDir::setCurrent(work_dir_.path()));
    // Under X11 the desktop session's bus is there; the bridge to it comes up
    // once the event loop runs.
    events_checked_ = QGuiApplication::platformName() == QLatin1String("xcb");
    if (events_checked_) {
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
    }
}

void TestWindowForScreenReaders::init() {
    window_ = std::make_unique<TFrm_Main>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Without a window manager, nothing else activates it.
    window_->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks depend on this.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TestWindowForScreenReaders::cleanup() {
    window_.reset();
    QDir(QDir(work_dir_.path()).filePath(QStringLiteral("FILE"))).removeRecursively();
}

// Stops the whole run on failure: QVERIFY returns without a value, which a method returning a
// QString cannot do. A fixture of the same name is overwritten.
QString TestWindowForScreenReaders::WriteFixture(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(fixture_dir_.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write fixture");
    }
    return path;
}

// `expected` holds all the news since `ear` was made, oldest first, and must not be empty. A
// failure here returns only from this method, so a caller that must stop has to ask
// QTest::currentTestFailed().
void TestWindowForScreenReaders::VerifyNews(const NoticeEar& ear, const QStringList& expected) {
    QTRY_COMPARE_WITH_TIMEOUT(Notice()->news(), expected.last(), 30000);
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(Notice());
    QCOMPARE(notice->text(QAccessible::Name), expected.last());
    if (events_checked_) {
        // Compares the whole list, so news left out, repeated or out of order fails too. The
        // checks above see only the latest news and cannot tell a repeat from the first telling.
        QTRY_COMPARE(ear.shown, expected);
    }
}

void TestWindowForScreenReaders::theNoticeIsANotificationThatShowsNothing() {
    ScreenReaderNotice* notice = Notice();
    QVERIFY(notice != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    // Showing, as screen readers count it, yet of no size and never focused.
    QVERIFY(!accessible->state().invisible);
    QVERIFY(!accessible->state().focusable);
    QCOMPARE(notice->size(), QSize(0, 0));
    QCOMPARE(accessible->parent()->object(), window_.get());
    QCOMPARE(notice->news(), QString());
}

void TestWindowForScreenReaders::eachLoadIsToldWithItsFileAndCount() {
    NoticeEar ear;
    // Three lines: " one ", an empty one and "two". The empty line counts, and the last line end
    // starts no fourth. Below, an empty file gives 0, and "x" without a line end gives 1.
    const QString a = WriteFixture(QStringLiteral("a.txt"), " one \r\n\r\ntwo\r\n");
    const QString b = WriteFixture(QStringLiteral("빈 파일.txt"), "");
    const QString c = WriteFixture(QStringLiteral("c.txt"), "x");
    window_->LoadFilesIntoPanes({a, b}, {c});
    WaitUntilIdle();
    VerifyNews(ear, {QStringLiteral("a.txt: 3줄을 불러왔습니다"),
                     QStringLiteral("빈 파일.txt: 0줄을 불러왔습니다"),
                     QStringLiteral("c.txt: 1줄을 불러왔습니다")});
}

void TestWindowForScreenReaders::eachComparisonIsToldWithWhatItFound_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("news");
    // "a", "c" and "a" again are missing: a repeated line counts each time, while the empty line
    // does not count.
    QTest::newRow("lines missing") << "a\nb\n\nc\na\n"
                                   << "b\n"
                                   << "없는 줄 3줄";
    QTest::newRow("one line missing") << "a\nb\n"
                                      << "b\n"
                                      << "없는 줄 1줄";
    // The order of lines does not matter, and the line holding only a space is not told as
    // missing.
    QTest::newRow("nothing missing") << "a\n \nb\n"
                                     << "b\na\n"
                                     << "없는 줄이 없습니다";
    QTest::newRow("empty left pane") << ""
                                     << "a\n"
                                     << "없는 줄이 없습니다";
    // All three lines are missing as written. "Apple" differs from "apple" in letter case and the
    // name by a no-break space at its end, which makes the 2; "kiwi" has no counterpart.
    QTest::newRow("some on the right in another form")
        << "Apple\nkiwi\n홍길동\u00A0\n"
        << "apple\n홍길동\n"
        << "없는 줄 3줄 (그중 2줄은 오른쪽에 다른 꼴로 있음)";
}

void TestWindowForScreenReaders::eachComparisonIsToldWithWhatItFound() {
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, news);
    auto* memo1 = window_->findChild<ListPane*>(QStringLiteral("Memo1"));
    memo1->setPlainText(left);
    window_->findChild<ListPane*>(QStringLiteral("Memo2"))->setPlainText(right);
    // The comparison's shortcuts work only while the left pane itself has the focus.
    memo1->setFocus();
    NoticeEar ear;
    // Told each time, also when the same again.
    QTest::keyClick(memo1, Qt::Key_F5);
    WaitUntilIdle();
    VerifyNews(ear, {news});
    // Without this, a failed first comparison would still go on to the second and add misleading
    // failures.
    if (QTest::currentTestFailed()) {
        return;
    }
    QTest::keyClick(memo1, Qt::Key_Return, Qt::ControlModifier);
    WaitUntilIdle();
    VerifyNews(ear, {news, news});
    // The focus stays where the user is.
    QCOMPARE(QApplication::focusWidget(), memo1);
}

void TestWindowForScreenReaders::theNewsIsToldInTheDesktopsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("news");
    // One entry for each step of the test, in order: two loads, then four comparisons. Counts of 1
    // and 2 bring out both English plural forms.
    QTest::newRow("Korean") << "ko_KR"
                            << QStringList{"one.txt: 1줄을 불러왔습니다",
                                           "two.txt: 2줄을 불러왔습니다",
                                           "없는 줄 2줄",
                                           "없는 줄 1줄",
                                           "없는 줄이 없습니다",
                                           "없는 줄 1줄 (그중 1줄은 오른쪽에 다른 꼴로 있음)"};
    QTest::newRow("English") << "en_US"
                             << QStringList{"one.txt: 1 line loaded",
                                            "two.txt: 2 lines loaded",
                                            "2 lines missing",
                                            "1 line missing",
                                            "No lines missing",
                                            "1 line missing (1 of them is on the right in another "
                                            "form)"};
}

void TestWindowForScreenReaders::theNewsIsToldInTheDesktopsLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, news);
    // Made after init has built the window, yet in time: the window looks its news up when it
    // announces it. It must outlive every step.
    const Translations translations{QLocale(locale)};
    NoticeEar ear;
    QStringList told;
    const auto step = [&](const std::function<void()>& action) {
        action();
        WaitUntilIdle();
        // The number of steps told so far is the index of the next expected news, so steps and row
        // entries must match in number and order.
        told << news.at(told.size());
        VerifyNews(ear, told);
    };
    step(
        [&] { window_->LoadFilesIntoPanes({WriteFixture(QStringLiteral("one.txt"), "a\n")}, {}); });
    step([&] {
        window_->LoadFilesIntoPanes({}, {WriteFixture(QStringLiteral("two.txt"), "x\ny\n")});
    });
    auto* memo1 = window_->findChild<ListPane*>(QStringLiteral("Memo1"));
    auto* memo2 = window_->findChild<ListPane*>(QStringLiteral("Memo2"));
    memo1->setPlainText(QStringLiteral("a\nb\n"));
    memo1->setFocus();
    // Against "a" and "b" on the left: an empty pane lacks 2 lines, "a" leaves "b" missing, "b"
    // and "a" leave none, and "B" leaves "b" missing but present in another letter case.
    for (const char* right : {"", "a\n", "b\na\n", "a\nB\n"}) {
        memo2->setPlainText(QString::fromUtf8(right));
        step([&] { QTest::keyClick(memo1, Qt::Key_F5); });
    }
}

void TestWindowForScreenReaders::theFocusComesBackAfterTheChooserAndTheBox_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("a file loaded") << true;
    QTest::newRow("a name of no file, and its box") << false;
}

void TestWindowForScreenReaders::theFocusComesBackAfterTheChooserAndTheBox() {
    QFETCH(bool, exists);
    auto* button = window_->findChild<QPushButton*>(QStringLiteral("Button2"));
    button->setFocus();
    QCOMPARE(QApplication::focusWidget(), button);
    // The fixture directory outlives the rows, so none.txt must never be written there by any
    // test.
    const QString name = exists ? WriteFixture(QStringLiteral("b.txt"), "b\n")
                                : QDir(fixture_dir_.path()).filePath(QStringLiteral("none.txt"));
    // Arranged before the key press, because the click's handler asks for the file name and, for a
    // missing file, shows the box before it returns.
    TypeIntoNextFileChooser(name);
    SeenBox box;
    if (!exists) {
        CloseNextMessageBox(box);
    }
    // Space presses the focused button, so the chooser opens from the keyboard and the focus has a
    // definite place to return to.
    QTest::keyClick(button, Qt::Key_Space);
    WaitUntilIdle();
    // The box must show for the missing file, and `seen` must stay false for the file that loads.
    QCOMPARE(box.seen, !exists);
    // The window system's word comes back as an event.
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
    QTRY_VERIFY(window_->windowHandle() == QGuiApplication::focusWindow());
    QCOMPARE(QApplication::focusWidget(), button);
}

QTEST_MAIN(TestWindowForScreenReaders)
#include "tst_window_for_screen_readers.moc"
