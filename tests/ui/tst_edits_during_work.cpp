// Every kind of edit, made while each kind of the window's work runs: the
// work reads the panes as they stood when it began, the edit changes
// nothing, and once the work is done the panes take edits again. Under the
// sanitizers (the debug preset), a job reading lines that an edit freed
// would fail here.
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "core/log/daily_log.h"
#include "ui/U_Main.h"
#include "ui/jobs/job_runner.h"
#include "ui/lock_elsewhere.h"
#include "ui/pane/list_pane.h"
#include "ui/pane_entries.h"

using Lines = std::vector<std::string>;

namespace {

// For the last three kinds the test makes the same click and only waits for a different job; the
// last also has the daily log locked before that click.
enum class Work { kLoad, kComparison, kNearMisses, kLockedDailyLog };
enum class Edit {
    kTextDrop,
    kTypedKeys,
    kPaste,
    kInputMethodCommit,
    kScreenReaderInsert,
    kScreenReaderDelete
};

// The job that each kind of work is seen by.
QString JobOf(Work work) {
    switch (work) {
        case Work::kLoad:
            return QStringLiteral("load");
        case Work::kComparison:
            return QStringLiteral("comparison");
        case Work::kNearMisses:
            return QStringLiteral("near misses");
        case Work::kLockedDailyLog:
            return QStringLiteral("daily log");
    }
    return {};
}

// Events and key clicks are delivered before each call returns, so a caller can compare the pane's
// text right after this one.
void MakeEdit(ListPane* pane, Edit edit) {
    QWidget* viewport = pane->viewport();
    switch (edit) {
        case Edit::kTextDrop: {
            QMimeData data;
            data.setText(QStringLiteral("dropped\n"));
            // QApplication hands a drop to the widget that accepted the drag enter, so the drop
            // below would reach nothing without this event first.
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drop);
            break;
        }
        case Edit::kTypedKeys:
            pane->SetCaret({0, 0});
            QTest::keyClicks(pane, QStringLiteral("x"));
            QTest::keyClick(pane, Qt::Key_Delete);
            QTest::keyClick(pane, Qt::Key_Return);
            QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
            break;
        case Edit::kPaste:
            // The clipboard is shared by the whole application, so it is filled here each time and
            // the paste doesn't depend on what an earlier row left there.
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted\n"));
            pane->SetCaret({0, 0});
            QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
            break;
        case Edit::kInputMethodCommit: {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("한"));
            QApplication::sendEvent(pane, &commit);
            break;
        }
        case Edit::kScreenReaderInsert:
            QAccessible::queryAccessibleInterface(pane)->editableTextInterface()->insertText(
                0, QStringLiteral("읽기"));
            break;
        case Edit::kScreenReaderDelete:
            // The end offset is excluded. With "목록 0" as the first line, offsets 0 to 3 are its
            // text and 4 is the line break, so the deletion also joins two lines.
            QAccessible::queryAccessibleInterface(pane)->editableTextInterface()->deleteText(0, 5);
            break;
    }
}

}  // namespace

// Qt Test stores the row values in its data table by metatype, so both enums must be declared to
// it, and the macro has to stand at global scope.
Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Edit)

class TestEditsDuringWork : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void editsWhileWorkRunsChangeNothingItReads_data();
    void editsWhileWorkRunsChangeNothingItReads();

  private:
    QTemporaryDir work_dir_;
};

void TestEditsDuringWork::initTestCase() {
    QVERIFY(work_dir_.isValid());
    // The window is never told a folder, while the test looks for the log in FILE under this
    // directory.
    QVERIFY(QDir::setCurrent(work_dir_.path()));
}

// Crosses 4 kinds of work with 6 edits into 24 rows. The column names must match the names that
// QFETCH uses in the test.
void TestEditsDuringWork::editsWhileWorkRunsChangeNothingItReads_data() {
    QTest::addColumn<Work>("work");
    QTest::addColumn<Edit>("edit");
    const std::pair<Work, const char*> works[] = {{Work::kLoad, "load"},
                                                  {Work::kComparison, "comparison"},
                                                  {Work::kNearMisses, "near misses"},
                                                  {Work::kLockedDailyLog, "locked daily log"}};
    const std::pair<Edit, const char*> edits[] = {
        {Edit::kTextDrop, "text drop"},
        {Edit::kTypedKeys, "typed keys"},
        {Edit::kPaste, "paste"},
        {Edit::kInputMethodCommit, "input method commit"},
        {Edit::kScreenReaderInsert, "screen reader insert"},
        {Edit::kScreenReaderDelete, "screen reader delete"}};
    for (const auto& [work, work_name] : works) {
        for (const auto& [edit, edit_name] : edits) {
            QTest::addRow("%s, %s", work_name, edit_name) << work << edit;
        }
    }
}

void TestEditsDuringWork::editsWhileWorkRunsChangeNothingItReads() {
    QFETCH(Work, work);
    QFETCH(Edit, edit);
    // All rows share one directory, and the log is later compared as a whole, so lines left by an
    // earlier row would fail this one.
    QDir(work_dir_.path() + QStringLiteral("/FILE")).removeRecursively();
    QVERIFY(QDir().mkpath(work_dir_.path() + QStringLiteral("/FILE")));
    const QString log =
        QDir(work_dir_.path())
            .filePath(QStringLiteral("FILE/") + QString::fromStdString(quillfen::DailyLogFileName(
                                                    std::chrono::system_clock::now())));

    // Enough lines that the work takes a while; the right pane holds every
    // other one, and one in another form.
    QString left_text;
    QString right_text;
    // The expected result, in the left pane's order: "목록 0" is in both panes, "목록 1" only in the
    // left. The 10000 odd lines and "Apple" make 10001 entries.
    Lines missing;
    for (int i = 0; i < 20000; ++i) {
        const QString line = QStringLiteral("목록 %1").arg(i);
        left_text += line + u'\n';
        if (i % 2 == 0) {
            right_text += line + u'\n';
        } else {
            missing.push_back(line.toStdString());
        }
    }
    left_text += QStringLiteral("Apple\n");
    right_text += QStringLiteral("apple\n");
    missing.push_back("Apple");

    TFrm_Main window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* left = window.findChild<ListPane*>(QStringLiteral("Memo1"));
    auto* right = window.findChild<ListPane*>(QStringLiteral("Memo2"));
    auto* result = window.findChild<ListPane*>(QStringLiteral("Memo3"));
    left->setPlainText(left_text);
    right->setPlainText(right_text);
    // Gives the edits something to change in this pane too, and shows later that a load leaves it
    // alone.
    result->setPlainText(QStringLiteral("earlier result\n"));

    std::unique_ptr<QProcess> lock_holder;
    if (work == Work::kLockedDailyLog) {
        // The lock has to be held before the click below sets off the work that writes the log.
        lock_holder = HoldLockElsewhere(log, 0.5);
    }

    // The edits land while the job runs: before its end comes back.
    bool edited = false;
    std::vector<QString> during;
    // Connected before any work is started below, since a job that began earlier would go unseen.
    connect(window.findChild<JobRunner*>(), &JobRunner::started, this, [&](const QString& job) {
        // One round of edits is enough: a second would add more entries to the list, which must
        // end with exactly three.
        if (job != JobOf(work) || edited) {
            return;
        }
        edited = true;
        for (ListPane* pane : {left, right, result}) {
            const QString before = pane->toPlainText();
            MakeEdit(pane, edit);
            // An unchanged pane adds an empty string and a changed one its name, so a failed
            // comparison shows which pane took the edit.
            during.push_back(pane->toPlainText() == before ? QString() : pane->objectName());
        }
    });

    const QString file = QDir(work_dir_.path()).filePath(QStringLiteral("more.txt"));
    if (work == Work::kLoad) {
        QFile more(file);
        QVERIFY(more.open(QIODevice::WriteOnly));
        for (int i = 0; i < 20000; ++i) {
            // Written with CRLF, while the pane is expected to hold the same lines with a bare
            // line feed.
            more.write(QStringLiteral("더 %1\r\n").arg(i).toUtf8());
        }
        more.close();
        window.LoadFilesIntoPanes({}, {file});
    } else {
        QTest::mouseClick(left->viewport(), Qt::LeftButton);
    }
    // Runs the event loop while waiting, for at most 30 seconds, so that the window can finish its
    // work.
    QTRY_VERIFY_WITH_TIMEOUT(!window.IsWorking(), 30000);
    // Fails the row if the awaited job never started, since then no edit was tried during it.
    QVERIFY(edited);
    QCOMPARE(during, (std::vector<QString>{{}, {}, {}}));

    QCOMPARE(left->toPlainText(), left_text);
    if (work == Work::kLoad) {
        // The loaded lines are expected after the existing ones: "더 0" follows "apple".
        QString expected = right_text;
        for (int i = 0; i < 20000; ++i) {
            expected += QStringLiteral("더 %1\n").arg(i);
        }
        QCOMPARE(right->toPlainText(), expected);
        QCOMPARE(result->toPlainText(), QStringLiteral("earlier result\n"));
    } else {
        QCOMPARE(right->toPlainText(), right_text);
        QCOMPARE(PaneEntries(*result), missing);
        QByteArray logged;
        for (const std::string& line : missing) {
            logged += QByteArray::fromStdString(line) + "\r\n";
        }
        QFile written(log);
        // Opened without text mode, so the CRLF endings are compared byte for byte.
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), logged);
        // The marks belong to this result: "Apple" is "apple" on the right.
        QCOMPARE(result->line_tints().size(), std::size_t{1});
        // "Apple" was added last, so its zero-based line is 10001 - 1 = 10000. The size check
        // above returns on failure, so there is an entry to read here.
        QCOMPARE(result->line_tints().begin()->first, missing.size() - 1);
    }

    // Once the work is done, the panes take edits again.
    for (ListPane* pane : {left, right, result}) {
        const QString before = pane->toPlainText();
        // The same edit must now change each pane, which also proves that it wasn't simply without
        // effect during the work.
        MakeEdit(pane, edit);
        QVERIFY2(pane->toPlainText() != before, qPrintable(pane->objectName()));
    }
    if (lock_holder) {
        // Lets the other process end by itself before its QProcess is destroyed, which would kill
        // it if it were still running.
        lock_holder->waitForFinished();
    }
}

QTEST_MAIN(TestEditsDuringWork)
#include "tst_edits_during_work.moc"
