/*
 * Pins down how the text of a plain text pane maps to a list of entries and back. Reading is
 * tested first, and the append and replace tests then use it to check their own results. The rule
 * throughout is that a line end closes an entry, so a final line end adds no empty entry after it.
 */
#include <QPlainTextEdit>
#include <QTest>

#include "ui/pane_entries.h"
#include "ui/pane_list.h"

using Lines = std::vector<std::string>;
// Lets a vector of strings travel through QVariant, which test data columns and QFETCH need.
Q_DECLARE_METATYPE(Lines)

class TestPaneList : public QObject {
    Q_OBJECT

  private slots:
    void readsEveryVisibleLineAsItStands_data();
    void readsEveryVisibleLineAsItStands();
    void appendAddsEntriesWithLineEnds_data();
    void appendAddsEntriesWithLineEnds();
    void appendsManyLinesInPiecesWithProgress();
    void replaceKeepsOnlyTheNewEntries();
};

void TestPaneList::readsEveryVisibleLineAsItStands_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Lines>("entries");
    // Empty text holds no entries, whereas a lone line end in a row below holds one empty entry.
    QTest::newRow("empty") << "" << Lines{};
    QTest::newRow("last line without end") << "a\nb" << Lines{"a", "b"};
    QTest::newRow("last line with end") << "a\nb\n" << Lines{"a", "b"};
    QTest::newRow("only a line end") << "\n" << Lines{""};
    QTest::newRow("blank entries") << "\n\nx\n\n" << Lines{"", "", "x", ""};
    QTest::newRow("spaces kept") << "  a  \n\t" << Lines{"  a  ", "\t"};
    // toPlainText would turn this character into an ordinary space, so entries read that way would
    // not match.
    QTest::newRow("non-breaking space kept") << "a\u00A0b" << Lines{"a\u00A0b"};
    QTest::newRow("soft line break ends an entry") << "a\u2028b" << Lines{"a", "b"};
    QTest::newRow("long line that wraps is one entry")
        << QString(2000, QLatin1Char('w')) << Lines{std::string(2000, 'w')};
    QTest::newRow("hangul") << "홍길동\n김철수" << Lines{"홍길동", "김철수"};
}

void TestPaneList::readsEveryVisibleLineAsItStands() {
    QFETCH(QString, text);
    QFETCH(Lines, entries);
    QPlainTextEdit pane;
    // Narrow enough that the 2000-letter row wraps, which shows that entries follow line ends and
    // not the rows on screen.
    pane.resize(169, 289);
    pane.setPlainText(text);
    QCOMPARE(PaneEntries(pane), entries);
}

void TestPaneList::appendAddsEntriesWithLineEnds_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QString>("after");
    QTest::newRow("into an empty pane") << "" << Lines{"a", "b"} << "a\nb\n";
    QTest::newRow("an empty entry into an empty pane") << "" << Lines{""} << "\n";
    // The unfinished "x" has to be closed first, or the result would be one entry "xa". In the
    // next row it is closed already and gets no second line end.
    QTest::newRow("below text without a line end") << "x" << Lines{"a"} << "x\na\n";
    QTest::newRow("below text with a line end") << "x\n" << Lines{"a", ""} << "x\na\n\n";
    QTest::newRow("nothing to add leaves the text") << "x" << Lines{} << "x";
    QTest::newRow("hangul and inner spaces") << "" << Lines{"한 글"} << "한 글\n";
}

void TestPaneList::appendAddsEntriesWithLineEnds() {
    QFETCH(QString, before);
    QFETCH(Lines, lines);
    QFETCH(QString, after);
    QPlainTextEdit pane;
    pane.setPlainText(before);
    // Taken before the append, so it holds what the pane had: "x" plus {"a"} gives {"x", "a"}.
    Lines expected = PaneEntries(pane);
    expected.insert(expected.end(), lines.begin(), lines.end());

    AppendPaneLines(pane, quillfen::ViewsOf(lines));
    // The text is compared too, because "x\na" and "x\na\n" read back as the same entries.
    QCOMPARE(pane.toPlainText(), after);
    QCOMPARE(PaneEntries(pane), expected);
}

void TestPaneList::appendsManyLinesInPiecesWithProgress() {
    Lines lines;
    for (int i = 0; i < 200000; ++i) {
        lines.push_back("줄 " + std::to_string(i));
    }
    QPlainTextEdit pane;
    std::vector<double> reports;
    // The views point into `lines`, which must stay unchanged during the call.
    AppendPaneLines(pane, quillfen::ViewsOf(lines), [&](double done) { reports.push_back(done); });
    QCOMPARE(PaneEntries(pane), lines);
    // More than one report shows the append went in pieces; they may repeat a value but not fall,
    // and must end at 1.
    QVERIFY(reports.size() > 1);
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    QCOMPARE(reports.back(), 1.0);
    // The append must leave no undo step behind, even for 200,000 lines.
    QVERIFY(!pane.document()->isUndoAvailable());
}

void TestPaneList::replaceKeepsOnlyTheNewEntries() {
    QPlainTextEdit pane;
    pane.setPlainText(QStringLiteral("typed\nold"));
    ReplacePaneLines(pane, std::vector<std::string_view>{"a", "b"});
    QCOMPARE(PaneEntries(pane), (Lines{"a", "b"}));
    // An empty list clears the pane entirely, without leaving a stray line end that would read as
    // an empty entry.
    ReplacePaneLines(pane, {});
    QVERIFY(pane.toPlainText().isEmpty());
}

QTEST_MAIN(TestPaneList)
#include "tst_pane_list.moc"
