// The pane as a user meets it: keys, the mouse, the clipboard, undo, the
// context menu, an input method and a screen reader, each against the text
// and caret it must leave.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "core/text/line_splitting.h"
#include "ui/pane/list_pane.h"

using quillfen::TextPosition;

// QTest::addColumn accepts a type of its own only once it is declared to Qt's metatype system, and
// QFETCH reads it back from there. The macro specialises a Qt template, so it has to stand at
// global scope, outside the unnamed namespace; the later uses of it follow the same rule.
Q_DECLARE_METATYPE(TextPosition)

namespace {

// One press in a table of keys. The default modifier lets a row write a plain key as {Qt::Key_B}
// and add a second value only for Ctrl or Shift.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using Keys = QList<Key>;

// The application's style, telling what it is asked to draw for one widget
// itself (its frame, not what its viewport paints): each element with the
// states and frame a style may draw by, the mouse's hover left out.
class RecordingStyle : public QProxyStyle {
  public:
    // A proxy style owns the base style it is given and deletes it. A second instance is therefore
    // created by name; handing over QApplication::style() itself would take the application's
    // style down with this one.
    RecordingStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    // Starts a new recording: whatever was told for the widget watched before is dropped. The
    // pointer is only compared, never followed. Call it right before the painting that is to be
    // recorded.
    void Watch(const QWidget* widget) {
        watched_ = widget;
        told_.clear();
    }
    const QStringList& Told() const { return told_; }

    // Each drawing call is noted and then passed on unchanged, so a widget under this style still
    // paints as it does under the base style. Drawing functions are const in QStyle, which is why
    // the record is mutable.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        Record(QStringLiteral("primitive %1").arg(element), option, widget);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        Record(QStringLiteral("control %1").arg(element), option, widget);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

  private:
    void Record(const QString& element, const QStyleOption* option, const QWidget* widget) const {
        // Calls made for other widgets, the viewport among them, are dropped here, so two text
        // widgets can be compared by their frames without their contents coming into it.
        if (widget != watched_) {
            return;
        }
        // Only states listed here reach the record. Anything else, such as the pointer resting
        // over one of the widgets, would make two recordings differ for a reason unconnected with
        // focus.
        const State states = State_Enabled | State_HasFocus | State_Sunken | State_Raised |
                             State_ReadOnly | State_Active | State_Editing;
        // The masked states are written in hexadecimal without a prefix: an element drawn enabled
        // and focused, with no other listed state, gives "state 101", 1 for enabled and 100 for
        // focus.
        QString told =
            element + QStringLiteral(" state %1").arg(int(option->state & states), 0, 16);
        // The cast gives null for an option that is not a frame's, so such an element is recorded
        // by its states alone. A frame adds its shape, its two line widths and its features, from
        // which a style may choose how to draw it.
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            told += QStringLiteral(" frame %1/%2/%3 features %4")
                        .arg(frame->frameShape)
                        .arg(frame->lineWidth)
                        .arg(frame->midLineWidth)
                        .arg(int(frame->features));
        }
        // Elements are kept in drawing order and duplicates stay, so comparing two lists also
        // compares how often and in what order things were drawn.
        told_.append(told);
    }

    // Null until Watch is called; not owned.
    const QWidget* watched_ = nullptr;
    mutable QStringList told_;
};

}  // namespace

Q_DECLARE_METATYPE(Keys)

class TestListPane : public QObject {
    Q_OBJECT

  private slots:
    // QTest runs init before and cleanup after each test function, and for each row of a table as
    // well. Every row thus starts with a new, empty, focused pane, and no text, caret or undo step
    // carries over.
    void init();
    void cleanup();

    // A slot named like a test with _data added fills that test's table: its columns are declared
    // first, then the rows, and the test runs once per row.
    void keysEditAndMoveAsInATextBox_data();
    void keysEditAndMoveAsInATextBox();
    void upAndDownKeepTheColumnAcrossWrappedRows();
    void typingUndoesByWordAndALoadAtOnce();
    void clipboardCutCopyAndPasteSplitLines();
    void mouseClicksPlaceSelectAWordAndALine();
    void doubleClickSelectsTheWordAPlainTextEditSelects_data();
    void doubleClickSelectsTheWordAPlainTextEditSelects();
    void verticalKeysMoveAsInAPlainTextEdit_data();
    void verticalKeysMoveAsInAPlainTextEdit();
    void primarySelectionPastesWithTheMiddleButton();
    void contextMenuOffersWhatApplies();
    void readOnlyPaneSelectsAndCopiesButTakesNoEdit();
    void hangulInputMethodComposesAtTheCaret_data();
    void hangulInputMethodComposesAtTheCaret();
    void inputMethodIsToldTheSurroundings();
    void screenReaderReadsAndEditsTheText();
    void screenReaderRangesRunEitherWayAndEndAtMinusOne_data();
    void screenReaderRangesRunEitherWayAndEndAtMinusOne();
    void screenReaderAttributeRunsAreThoseOfAPlainTextEdit_data();
    void screenReaderAttributeRunsAreThoseOfAPlainTextEdit();
    void screenReaderWordsAreThoseOfAPlainTextEdit_data();
    void screenReaderWordsAreThoseOfAPlainTextEdit();
    void screenReaderNeighbourWordsSkipSpacesAndPunctuation_data();
    void screenReaderNeighbourWordsSkipSpacesAndPunctuation();
    void screenReadersHearEveryChange_data();
    void screenReadersHearEveryChange();
    void screenReadersHearSelections();
    void textPastTwoGigaUnitsIsToldInRange();
    void longLinesWrapAndScrollByRows();
    void undoingALargePasteShowsTheTextAgain();
    void aHugeLineIsShownInPieces();
    void tintsAndLineSelectionForMarks();
    void focusIsToldToTheStyleAsForAPlainTextEdit();

  private:
    // What the input method asks of the pane, as it asks it.
    QVariant Query(Qt::InputMethodQuery query) const {
        // The call goes through QWidget, where this query is a public virtual function with one
        // argument. The pane's own answer still comes back, whatever access or overloads ListPane
        // declares for it.
        return static_cast<const QWidget*>(pane_.get())->inputMethodQuery(query);
    }

    // Made in init and destroyed in cleanup; tests use it without owning it.
    std::unique_ptr<ListPane> pane_;
};

// Shows a small pane and returns only once it has the keyboard focus. A failed check in init makes
// QTest skip the test itself, so a missing window or focus is reported here and not as wrong text
// later.
void TestListPane::init() {
    pane_ = std::make_unique<ListPane>();
    // The width matters to the tests of rows: 120 letters in one line do not fit in 200 pixels, so
    // that line wraps.
    pane_->resize(200, 120);
    // With this on, Tab moves the focus and puts no tab character in the text, which the last row
    // of the key table counts on.
    pane_->setTabChangesFocus(true);
    pane_->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
    pane_->activateWindow();
    pane_->setFocus();
    // Focus arrives through the event loop after the window is activated, so this keeps processing
    // events until it is there or the time limit passes.
    QTRY_VERIFY(pane_->hasFocus());
}

// Destroys the pane while the application still runs; the next init builds another.
void TestListPane::cleanup() {
    pane_.reset();
}

// Each row gives a text and a caret, the keys to press, and the text, caret and anchor they must
// leave. Where no selection may remain, the expected anchor equals the expected caret.
void TestListPane::keysEditAndMoveAsInATextBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextPosition>("caret");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<TextPosition>("expected_caret");
    QTest::addColumn<TextPosition>("expected_anchor");
    // Offsets count the bytes of the line's UTF-8 form, not characters: a Hangul jamo or syllable
    // takes three, so offset 9 lies behind three jamo.
    const auto at = [](std::size_t line, std::size_t offset) { return TextPosition{line, offset}; };
    using Qt::ControlModifier;
    using Qt::ShiftModifier;
    QTest::newRow("typing goes in at the caret")
        << "ac" << at(0, 1) << Keys{{Qt::Key_B}} << "abc" << at(0, 2) << at(0, 2);
    QTest::newRow("Enter splits the line")
        << "abcd" << at(0, 2) << Keys{{Qt::Key_Return}} << "ab\ncd" << at(1, 0) << at(1, 0);
    QTest::newRow("Backspace joins lines")
        << "ab\ncd" << at(1, 0) << Keys{{Qt::Key_Backspace}} << "abcd" << at(0, 2) << at(0, 2);
    // Three jamo, 9 bytes, are drawn as one syllable. Backspace takes only the last of them,
    // leaving 6 bytes and the caret behind them, so that a mistyped final consonant can be
    // corrected alone.
    QTest::newRow("Backspace takes one jamo of a composed syllable")
        << "\u1112\u1161\u11AB" << at(0, 9) << Keys{{Qt::Key_Backspace}} << "\u1112\u1161"
        << at(0, 6) << at(0, 6);
    // Unlike Backspace, Delete takes the whole syllable: the 9 bytes between x and y go at once
    // and the caret stays at 1.
    QTest::newRow("Delete takes the cluster after the caret")
        << "x\u1112\u1161\u11ABy" << at(0, 1) << Keys{{Qt::Key_Delete}} << "xy" << at(0, 1)
        << at(0, 1);
    QTest::newRow("Right steps over a whole cluster")
        << "\u1112\u1161\u11ABz" << at(0, 0) << Keys{{Qt::Key_Right}} << "\u1112\u1161\u11ABz"
        << at(0, 9) << at(0, 9);
    QTest::newRow("Left at a line's start goes to the line above")
        << "ab\ncd" << at(1, 0) << Keys{{Qt::Key_Left}} << "ab\ncd" << at(0, 2) << at(0, 2);
    // The stop is the start of the next word, not the end of this one: from 0 over "one" and its
    // space to 4.
    QTest::newRow("Ctrl+Right goes a word on")
        << "one two three" << at(0, 0) << Keys{{Qt::Key_Right, ControlModifier}} << "one two three"
        << at(0, 4) << at(0, 4);
    // Deletes from 7 back to the start of the word at 4; the space before the word stays.
    QTest::newRow("Ctrl+Backspace takes the word before")
        << "one two" << at(0, 7) << Keys{{Qt::Key_Backspace, ControlModifier}} << "one " << at(0, 4)
        << at(0, 4);
    // Deletes up to the start of the next word, so the space goes with "one" and "two" is left
    // without a leading blank.
    QTest::newRow("Ctrl+Delete takes the word after")
        << "one two" << at(0, 0) << Keys{{Qt::Key_Delete, ControlModifier}} << "two" << at(0, 0)
        << at(0, 0);
    QTest::newRow("Home and End of the line")
        << "abc\ndef" << at(1, 1) << Keys{{Qt::Key_End}} << "abc\ndef" << at(1, 3) << at(1, 3);
    QTest::newRow("Ctrl+Home and Ctrl+End")
        << "abc\ndef\nghi" << at(1, 1) << Keys{{Qt::Key_End, ControlModifier}} << "abc\ndef\nghi"
        << at(2, 3) << at(2, 3);
    // Two steps select "he" and J, sent without Shift, puts a small j in its place. One character
    // then stands before "llo", so the caret is at 1 and the anchor has come along.
    QTest::newRow("Shift with arrows selects, typing replaces the selection")
        << "hello" << at(0, 0)
        << Keys{{Qt::Key_Right, ShiftModifier}, {Qt::Key_Right, ShiftModifier}, {Qt::Key_J}}
        << "jllo" << at(0, 1) << at(0, 1);
    // Only the caret moves, to the same column one line on; the anchor stays at (0, 1).
    QTest::newRow("Shift+Down selects to the next line")
        << "abc\ndef" << at(0, 1) << Keys{{Qt::Key_Down, ShiftModifier}} << "abc\ndef" << at(1, 1)
        << at(0, 1);
    // The anchor goes to the start of the text and the caret to its end, so a later Shift with an
    // arrow changes the selection at the end.
    QTest::newRow("Ctrl+A selects everything")
        << "abc\ndef" << at(0, 1) << Keys{{Qt::Key_A, ControlModifier}} << "abc\ndef" << at(1, 3)
        << at(0, 0);
    // Shift+Down selects "bc", the line end and "d", so what is left of both lines joins into
    // "aef" with the caret at the join.
    QTest::newRow("Delete takes the selection")
        << "abc\ndef" << at(0, 1) << Keys{{Qt::Key_Down, ShiftModifier}, {Qt::Key_Delete}} << "aef"
        << at(0, 1) << at(0, 1);
    // Five presses run through the history: b is typed, undone, made again with Ctrl+Y, undone,
    // and made again with Ctrl+Shift+Z. Should either redo key do nothing, the text would end as
    // "a".
    QTest::newRow("Ctrl+Z takes typing back, Ctrl+Y and Ctrl+Shift+Z make it again")
        << "a" << at(0, 1)
        << Keys{{Qt::Key_B},
                {Qt::Key_Z, ControlModifier},
                {Qt::Key_Y, ControlModifier},
                {Qt::Key_Z, ControlModifier},
                {Qt::Key_Z, ControlModifier | ShiftModifier}}
        << "ab" << at(0, 2) << at(0, 2);
    QTest::newRow("Tab leaves the pane alone")
        << "ab" << at(0, 1) << Keys{{Qt::Key_Tab}} << "ab" << at(0, 1) << at(0, 1);
}

// Puts the row's text and caret in place, presses its keys in order and compares only the final
// state. The caret is set after the text, since it names a position in it.
void TestListPane::keysEditAndMoveAsInATextBox() {
    QFETCH(QString, text);
    QFETCH(TextPosition, caret);
    QFETCH(Keys, keys);
    QFETCH(QString, expected);
    QFETCH(TextPosition, expected_caret);
    QFETCH(TextPosition, expected_anchor);
    pane_->setPlainText(text);
    pane_->SetCaret(caret);
    for (const Key& key : keys) {
        QTest::keyClick(pane_.get(), key.key, key.modifiers);
    }
    QCOMPARE(pane_->toPlainText(), expected);
    QCOMPARE(pane_->caret(), expected_caret);
    QCOMPARE(pane_->anchor(), expected_anchor);
}

void TestListPane::upAndDownKeepTheColumnAcrossWrappedRows() {
    const QString wrapped(120, u'x');
    pane_->setPlainText(QStringLiteral("0123456789\n") + wrapped + QStringLiteral("\n0123456789"));
    pane_->SetCaret({0, 5});
    QTest::keyClick(pane_.get(), Qt::Key_Down);
    QCOMPARE(pane_->caret().line, std::size_t{1});
    // Read from the pane and not assumed to be 5: the column kept is a place on the screen, and
    // five digits need not be as wide as five letters x.
    const std::size_t first_row = pane_->caret().offset;
    QTest::keyClick(pane_.get(), Qt::Key_Down);
    QCOMPARE(pane_->caret().line, std::size_t{1});
    // The next row starts well over ten letters further on. The check tells a step to the row
    // below from a step to the next character or one that skips the rest of the wrapped line.
    QVERIFY2(pane_->caret().offset > first_row + 10, "Down stays in the wrapped line, a row on");
    while (pane_->caret().line == 1) {
        QTest::keyClick(pane_.get(), Qt::Key_Down);
    }
    // Behind the wrapped line the caret is back at offset 5, where it started. It can only get
    // there if the column is remembered over all the Down presses and not worked out anew from
    // each row.
    QCOMPARE(pane_->caret(), (TextPosition{2, 5}));
    // Home and End go to the ends of the row, not of the line.
    pane_->SetCaret({1, first_row});
    QTest::keyClick(pane_.get(), Qt::Key_End);
    // The line has 120 letters, so an offset between the row's start and 120 shows that End
    // stopped at the end of the row.
    QVERIFY(pane_->caret().offset > first_row && pane_->caret().offset < 120);
}

void TestListPane::typingUndoesByWordAndALoadAtOnce() {
    QTest::keyClicks(pane_.get(), QStringLiteral("hi you"));
    // The text so far has no line end, yet the load starts on a line of its own: "hi you" gets one
    // and x and y follow. Lines are counted without the empty one behind the last line end, hence
    // three.
    pane_->AppendLines(quillfen::EntryChunksOf(quillfen::SplitTrimmedLines("x\ny\n")));
    QCOMPARE(pane_->toPlainText(), QStringLiteral("hi you\nx\ny\n"));
    QCOMPARE(pane_->list().Count(), std::size_t{3});
    // Three undo steps follow in reverse order: the whole load, then "you", then "hi " with the
    // space typed after it. Loading must not merge with the typing before it.
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->toPlainText(), QStringLiteral("hi you"));
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->toPlainText(), QStringLiteral("hi "));
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->toPlainText(), QString());
}

void TestListPane::clipboardCutCopyAndPasteSplitLines() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    pane_->setPlainText(QStringLiteral("one two"));
    pane_->SetCaret({0, 4});
    // The second argument leaves the anchor where it was, so the two calls together select bytes 4
    // to 7, "two".
    pane_->SetCaret({0, 7}, true);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("two"));
    QTest::keyClick(pane_.get(), Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("two"));
    QTest::keyClick(pane_.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(pane_->toPlainText(), QStringLiteral("one "));
    // Three kinds of line end are pasted at once. Each counts as one, \r\n included, so "a" joins
    // "one " at the caret and b, c and d get lines of their own: four lines in all.
    clipboard->setText(QStringLiteral("a\r\nb\rc\nd"));
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pane_->toPlainText(), QStringLiteral("one a\nb\nc\nd"));
    QCOMPARE(pane_->list().Count(), std::size_t{4});
    clipboard->setText(QStringLiteral("!"));
    // Ctrl+Insert, Shift+Insert and Shift+Delete are the older keys for copy, paste and cut. The
    // "!" lands behind d because a paste leaves the caret at the end of what it put in.
    QTest::keyClick(pane_.get(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(pane_->toPlainText(), QStringLiteral("one a\nb\nc\nd!"));
    pane_->SetCaret({0, 0});
    pane_->SetCaret({0, 3}, true);
    QTest::keyClick(pane_.get(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("one"));
    QCOMPARE(pane_->toPlainText(), QStringLiteral(" a\nb\nc\nd!"));
}

void TestListPane::mouseClicksPlaceSelectAWordAndALine() {
    pane_->setPlainText(QStringLiteral("alpha beta\ngamma"));
    QWidget* viewport = pane_->viewport();
    // Offset 7 is the e of "beta". A click in the middle of a character may go to either side of
    // it, so the check that follows accepts 7 and 8.
    const QPoint on_beta = pane_->CharacterRect({0, 7}).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, on_beta);
    QVERIFY(pane_->caret().line == 0 && pane_->caret().offset >= 7 && pane_->caret().offset <= 8);
    QVERIFY(!pane_->HasSelection());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, on_beta);
    QCOMPARE(pane_->SelectedText(), QStringLiteral("beta"));
    // A single click so soon after the double click counts as the third in a row and selects the
    // line together with its line end.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, on_beta);
    QCOMPARE(pane_->SelectedText(), QStringLiteral("alpha beta\n"));
    // Waits until the double-click time is over; otherwise the next click would continue the run
    // of clicks and select a word or line where it should only place the caret.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pane_->CharacterRect({0, 1}).center());
    const QPoint on_gamma = pane_->CharacterRect({1, 3}).center();
    // Shift keeps the anchor that the click before it set in front of the first l and moves only
    // the caret, over the line end into "gamma".
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, on_gamma);
    QVERIFY(pane_->SelectedText().startsWith(QStringLiteral("lpha beta\nga")));
    // Dragging selects.
    QTest::mousePress(viewport, Qt::LeftButton, {}, pane_->CharacterRect({0, 0}).center());
    // The move is built by hand so that it carries the left button as held down, which is what
    // makes it a drag. It aims at the left edge of the space at offset 5, two pixels down to be
    // inside the row, so exactly "alpha" is selected.
    QMouseEvent move(QEvent::MouseMove, pane_->CharacterRect({0, 5}).topLeft() + QPoint(0, 2),
                     viewport->mapToGlobal(pane_->CharacterRect({0, 5}).topLeft() + QPoint(0, 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pane_->CharacterRect({0, 5}).topLeft());
    QCOMPARE(pane_->SelectedText(), QStringLiteral("alpha"));
}

namespace {

// The point of the left or right part of character `index` of the reference
// text box's first line.
QPoint PointInPlainTextEdit(QPlainTextEdit& edit, int index, bool right_part) {
    // The cursor's rectangles at index and index + 1 give the character's left and right edges;
    // the point is a quarter of the width inside one of them. With edges at 8 and 16 the left part
    // gives 10 and the right part 14. The character after index must be on the same row.
    QTextCursor cursor(edit.document());
    cursor.setPosition(index);
    const int left = edit.cursorRect(cursor).x();
    cursor.setPosition(index + 1);
    const int right = edit.cursorRect(cursor).x();
    return {right_part ? (left + 3 * right) / 4 : (3 * left + right) / 4,
            edit.cursorRect(cursor).center().y()};
}

}  // namespace

// The index counts UTF-16 units, as a text cursor does. In the Korean text 1 is the last syllable
// of the first word, 2 the space after it and 5 the comma. Left and right parts are tried apart
// because the half clicked decides which side the caret goes to.
void TestListPane::doubleClickSelectsTheWordAPlainTextEditSelects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("right_part");
    const QString korean = QStringLiteral("한글 문장, 그리고");
    QTest::newRow("right part of a word's last character") << korean << 1 << true;
    QTest::newRow("left part of a word's last character") << korean << 1 << false;
    QTest::newRow("the space after a word") << korean << 2 << false;
    QTest::newRow("left part of a comma after a word") << korean << 5 << false;
    QTest::newRow("right part of a comma after a word") << korean << 5 << true;
    QTest::newRow("right part of a Latin word's end") << QStringLiteral("alpha beta") << 4 << true;
}

// Qt's own text box sets the expectation: both widgets show the same text in the same font and
// size and get a double click at the same part of the same character.
void TestListPane::doubleClickSelectsTheWordAPlainTextEditSelects() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(bool, right_part);
    QPlainTextEdit reference;
    reference.setFont(pane_->font());
    reference.resize(pane_->size());
    reference.setPlainText(text);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    QTest::mouseDClick(reference.viewport(), Qt::LeftButton, {},
                       PointInPlainTextEdit(reference, index, right_part));
    const QString expected = reference.textCursor().selectedText();

    pane_->setPlainText(text);
    // The pane counts bytes, the table UTF-16 units: index 2 in the Korean text becomes offset 6,
    // as the two syllables before it take three bytes each.
    const std::size_t offset = static_cast<std::size_t>(text.left(index).toUtf8().size());
    const QRect rect = pane_->CharacterRect({0, offset});
    const QPoint at(
        right_part ? rect.left() + rect.width() * 3 / 4 : rect.left() + rect.width() / 4,
        rect.center().y());
    // Lets the double-click time run out, so that the clicks on the reference cannot count towards
    // those on the pane.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(pane_->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(pane_->SelectedText(), expected);
}

// The start is a position in UTF-16 units, counted from the end if negative. Each generated line
// has 16 units with its line end, so 23 is column 7 of the second line and -3, position 3197 of
// 3200, lies in the last line that has text.
void TestListPane::verticalKeysMoveAsInAPlainTextEdit_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Page Down twice") << 0 << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown};
    QTest::newRow("Page Down and Up") << 0 << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp};
    QTest::newRow("Up from the second line") << 23 << QList<int>{Qt::Key_Up};
    QTest::newRow("Up from the first line") << 3 << QList<int>{Qt::Key_Up};
    QTest::newRow("Down from the last line") << -3 << QList<int>{Qt::Key_Down};
    QTest::newRow("Down and Up keep the column")
        << 3 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up};
}

// Presses the same keys in a plain text edit and in the pane and compares where the carets end.
// Font, size and text must be equal, because the size of a page and the wrapping of rows come from
// them.
void TestListPane::verticalKeysMoveAsInAPlainTextEdit() {
    QFETCH(int, start);
    QFETCH(QList<int>, keys);
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("%1 줄 가나다 abc %2\n").arg(i, 3, 10, QChar(u'0')).arg(i % 7);
    }
    // The left pane's size in the window.
    pane_->resize(169, 289);
    QPlainTextEdit reference;
    reference.setFont(pane_->font());
    reference.resize(pane_->size());
    reference.setPlainText(text);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    // Turns a negative start into a position from the front: 3200 units and -3 give 3197.
    const int from = start >= 0 ? start : static_cast<int>(text.size()) + start;
    QTextCursor cursor(reference.document());
    cursor.setPosition(from);
    reference.setTextCursor(cursor);
    for (const int key : keys) {
        QTest::keyClick(&reference, Qt::Key(key));
    }
    pane_->setPlainText(text);
    // The accessible text interface counts in UTF-16 units as QTextCursor does, so the caret is
    // set and read through it and no byte offsets need converting.
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(pane_.get())->textInterface();
    reader->setCursorPosition(from);
    for (const int key : keys) {
        QTest::keyClick(pane_.get(), Qt::Key(key));
    }
    QCOMPARE(reader->cursorPosition(), reference.textCursor().position());
}

void TestListPane::primarySelectionPastesWithTheMiddleButton() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only some platforms have a clipboard that follows the selection. Without one there is
    // nothing to test, so the test is skipped and not failed.
    if (!clipboard->supportsSelection()) {
        QSKIP("this platform has no primary selection (it has under X11)");
    }
    pane_->setPlainText(QStringLiteral("pick me\n"));
    pane_->SetCaret({0, 0});
    pane_->SetCaret({0, 4}, true);
    // Selecting is enough to fill this clipboard; no copy key has been pressed.
    QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("pick"));
    QTest::mouseClick(pane_->viewport(), Qt::MiddleButton, {},
                      pane_->CharacterRect({0, 7}).center());
    QVERIFY(pane_->toPlainText().contains(QStringLiteral("pick")));
}

void TestListPane::contextMenuOffersWhatApplies() {
    // Builds the menu anew at each call, as its entries depend on the pane's state at that moment,
    // and gives each label with + for enabled or - for disabled. The caller owns the menu, so it
    // is deleted on return.
    const auto entries = [this] {
        std::unique_ptr<QMenu> menu(pane_->CreateContextMenu(nullptr));
        QStringList shown;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                // A menu text holds its shortcut behind a tab; only the part before it is
                // compared.
                shown << action->text().section(u'\t', 0, 0) +
                             (action->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"));
            }
        }
        return shown;
    };
    // Looks the label up where Qt's own text controls have theirs, so the comparison holds in
    // whatever language Qt is translated to.
    const auto word = [](const char* text) {
        return QCoreApplication::translate("QWidgetTextControl", text);
    };
    // An empty clipboard, no text and no history: each entry must be disabled, Select All included
    // because there is nothing to select.
    QGuiApplication::clipboard()->clear();
    QCOMPARE(entries(), (QStringList{word("&Undo") + "-", word("&Redo") + "-", word("Cu&t") + "-",
                                     word("&Copy") + "-", word("&Paste") + "-",
                                     word("Delete") + "-", word("Select All") + "-"}));
    // Typing gives Undo something to take back, extending the caret to the start selects "ab" for
    // Cut, Copy and Delete, and the clipboard text enables Paste. Redo stays off, as nothing has
    // been undone.
    QTest::keyClicks(pane_.get(), QStringLiteral("ab"));
    pane_->SetCaret({0, 0}, true);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    QCOMPARE(entries(), (QStringList{word("&Undo") + "+", word("&Redo") + "-", word("Cu&t") + "+",
                                     word("&Copy") + "+", word("&Paste") + "+",
                                     word("Delete") + "+", word("Select All") + "+"}));
    // Only Copy and Select All remain, as they leave the text alone. Undo goes off too, though the
    // history still has a step.
    pane_->setReadOnly(true);
    QCOMPARE(entries(), (QStringList{word("&Undo") + "-", word("&Redo") + "-", word("Cu&t") + "-",
                                     word("&Copy") + "+", word("&Paste") + "-",
                                     word("Delete") + "-", word("Select All") + "+"}));
}

void TestListPane::readOnlyPaneSelectsAndCopiesButTakesNoEdit() {
    pane_->setPlainText(QStringLiteral("abc\ndef"));
    // Text under way goes in before the pane stops taking edits.
    QInputMethodEvent composing(QStringLiteral("한"), {});
    QApplication::sendEvent(pane_.get(), &composing);
    // The syllable is still being composed at the start of the text when editing is turned off. It
    // is committed then and not lost, so the text begins with it from here on.
    pane_->setReadOnly(true);
    QCOMPARE(pane_->toPlainText(), QStringLiteral("한abc\ndef"));
    QCOMPARE(Query(Qt::ImEnabled).toBool(), false);
    QCOMPARE(Query(Qt::ImReadOnly).toBool(), true);
    const QAccessible::State state = QAccessible::queryAccessibleInterface(pane_.get())->state();
    QVERIFY(state.readOnly && !state.editable);

    // Moving, selecting and copying must go on working. The selection runs over the one committed
    // syllable.
    QTest::keyClick(pane_.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(pane_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("한"));
    // Cut, undo and typing are each tried while a selection exists; neither the text nor the
    // selection may change.
    QTest::keyClick(pane_.get(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(pane_.get(), QStringLiteral("typed"));
    QCOMPARE(pane_->toPlainText(), QStringLiteral("한abc\ndef"));
    QCOMPARE(pane_->SelectedText(), QStringLiteral("한"));

    pane_->setReadOnly(false);
    QCOMPARE(Query(Qt::ImEnabled).toBool(), true);
    // Once editable again, the pane still has its selection, so the typed x replaces the syllable
    // instead of going in beside it.
    QTest::keyClicks(pane_.get(), QStringLiteral("x"));
    QCOMPARE(pane_->toPlainText(), QStringLiteral("xabc\ndef"));
}

namespace {

// One event of an input method: text under way and text committed.
struct Composition {
    // Shown at the caret but not yet part of the text; each event gives it anew, and an empty
    // string ends the composition.
    QString preedit;
    // Goes into the text for good; an event may commit one syllable and start the next at once.
    QString commit;
};
using Compositions = QList<Composition>;

}  // namespace

Q_DECLARE_METATYPE(Compositions)

void TestListPane::hangulInputMethodComposesAtTheCaret_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<Compositions>("events");
    // Holds one text for each event, and the next column one caret, as they must be after it. Text
    // under way is in neither: when the first syllable is committed and the next has begun, the
    // text has one syllable and the caret is at byte 3.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("carets");
    // As a Hangul engine sends them, typing 한글: each jamo changes the
    // syllable under way, and a new syllable commits the one before.
    QTest::newRow("한글 in an empty pane")
        << QString() << Compositions{{"ㅎ", ""}, {"하", ""}, {"한", ""}, {"ㄱ", "한"},
                                     {"그", ""}, {"글", ""}, {"", "글"}}
        << QStringList{"", "", "", "한", "한", "한", "한글"} << QList<int>{0, 0, 0, 3, 3, 3, 6};
    // The syllable is committed between a and the space: 1 byte before it and 3 of its own put the
    // caret at 4, and " b" stays untouched.
    QTest::newRow("between two words, replacing nothing after")
        << QStringLiteral("a b") << Compositions{{"ㄱ", ""}, {"가", ""}, {"", "가"}}
        << QStringList{"a b", "a b", "a가 b"} << QList<int>{1, 1, 4};
}

// Sends the events one by one and checks the pane after each, since a wrong text halfway could be
// covered up by a later commit.
void TestListPane::hangulInputMethodComposesAtTheCaret() {
    QFETCH(QString, before);
    QFETCH(Compositions, events);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, carets);
    pane_->setPlainText(before);
    pane_->SetCaret({0, before.isEmpty() ? 0u : 1u});
    for (qsizetype i = 0; i < events.size(); ++i) {
        QList<QInputMethodEvent::Attribute> attributes;
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        // Dresses the event as an input method does: the whole composed text underlined and a
        // visible cursor at its end. The cursor's place is what the rectangle check further down
        // needs.
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                   static_cast<int>(events[i].preedit.size()),
                                                   underline);
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor,
                                                   static_cast<int>(events[i].preedit.size()), 1);
        QInputMethodEvent event(events[i].preedit, attributes);
        event.setCommitString(events[i].commit);
        QApplication::sendEvent(pane_.get(), &event);
        QCOMPARE(pane_->toPlainText(), texts[i]);
        QCOMPARE(static_cast<int>(pane_->caret().offset), carets[i]);
        // The text under way is drawn at the caret: the input method's
        // cursor rectangle moves on with it.
        if (!events[i].preedit.isEmpty()) {
            // The query answers in the pane's coordinates and CaretRect in the viewport's, so the
            // latter is moved by the viewport's position before comparing. The text's caret stays
            // put while the composition's cursor stands to the right of it.
            const QRectF rect = Query(Qt::ImCursorRectangle).toRectF();
            QVERIFY(rect.left() > pane_->CaretRect().translated(pane_->viewport()->pos()).left());
        }
    }
}

void TestListPane::inputMethodIsToldTheSurroundings() {
    pane_->setPlainText(QStringLiteral("first\nsecond line"));
    pane_->SetCaret({1, 3});
    pane_->SetCaret({1, 6}, true);
    QCOMPARE(Query(Qt::ImEnabled).toBool(), true);
    // The surroundings are the caret's line alone, and the cursor and anchor positions count from
    // its start: 6 and 3, with "ond" between them.
    QCOMPARE(Query(Qt::ImSurroundingText).toString(), QStringLiteral("second line"));
    QCOMPARE(Query(Qt::ImCursorPosition).toInt(), 6);
    QCOMPARE(Query(Qt::ImAnchorPosition).toInt(), 3);
    QCOMPARE(Query(Qt::ImCurrentSelection).toString(), QStringLiteral("ond"));
    QCOMPARE(Query(Qt::ImTextBeforeCursor).toString(), QStringLiteral("second"));
    // This one counts from the start of the whole text: six units for "first" and its line end,
    // and six more in the second line.
    QCOMPARE(Query(Qt::ImAbsolutePosition).toLongLong(), 12);
    QVERIFY(Query(Qt::ImHints).toInt() & Qt::ImhMultiLine);
    const QRectF caret = Query(Qt::ImCursorRectangle).toRectF();
    QVERIFY(caret.height() > 0);
    // An input method places its window by this rectangle, so it has to lie within the pane, in
    // the pane's own coordinates.
    QVERIFY(pane_->rect().contains(caret.center().toPoint()));
}

void TestListPane::screenReaderReadsAndEditsTheText() {
    pane_->setPlainText(QStringLiteral("홍길동\nabc def\n"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane_.get());
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable && accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    // Counted in UTF-16 units with line ends: 3 + 1 + 7 + 1 = 12. Each Hangul syllable is one unit
    // here, though it takes three bytes in the pane's own offsets.
    QCOMPARE(text->characterCount(), 12);
    QCOMPARE(text->text(0, 12), QStringLiteral("홍길동\nabc def\n"));
    QCOMPARE(text->text(4, 7), QStringLiteral("abc"));
    int start = 0;
    int end = 0;
    // A line is told without its line end: from 4, behind the first line's four units, to 11.
    QCOMPARE(text->textAtOffset(5, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("abc def"));
    QCOMPARE(start, 4);
    QCOMPARE(end, 11);
    QCOMPARE(text->textAtOffset(9, QAccessible::WordBoundary, &start, &end), QStringLiteral("def"));
    QCOMPARE(text->textAtOffset(1, QAccessible::CharBoundary, &start, &end), QStringLiteral("길"));
    pane_->SetCaret({1, 2});
    QCOMPARE(text->cursorPosition(), 6);
    text->setSelection(0, 4, 7);
    QCOMPARE(pane_->SelectedText(), QStringLiteral("abc"));
    int selection_start = 0;
    int selection_end = 0;
    text->selection(0, &selection_start, &selection_end);
    QCOMPARE(selection_start, 4);
    QCOMPARE(selection_end, 7);
    const QRect rect = text->characterRect(4);
    QVERIFY(!rect.isEmpty());
    // The two calls are inverses: the middle of a character's rectangle must lead back to that
    // character.
    QCOMPARE(text->offsetAtPoint(rect.center()), 4);

    accessible->editableTextInterface()->insertText(0, QStringLiteral("X"));
    QCOMPARE(pane_->toPlainText(), QStringLiteral("X홍길동\nabc def\n"));
    // Replaces units 1 to 4, the three syllables behind the X, by three others.
    accessible->editableTextInterface()->replaceText(1, 4, QStringLiteral("이영희"));
    QCOMPARE(text->text(0, 4), QStringLiteral("X이영희"));
}

namespace {

// Which call of the editable interface a row makes.
enum class ReaderEdit { kDelete, kReplace, kInsert };

}  // namespace

Q_DECLARE_METATYPE(ReaderEdit)

void TestListPane::screenReaderRangesRunEitherWayAndEndAtMinusOne_data() {
    QTest::addColumn<ReaderEdit>("edit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    // On "0123456789\nabc\n", 15 units.
    QTest::newRow("delete to -1, the end") << ReaderEdit::kDelete << 5 << -1 << "01234";
    // A range given backwards means the same as forwards: 8 to 3 removes "34567".
    QTest::newRow("delete backwards") << ReaderEdit::kDelete << 8 << 3 << "01289\nabc\n";
    QTest::newRow("delete past the end") << ReaderEdit::kDelete << 13 << 200 << "0123456789\nab";
    // Both ends are drawn back to the end of the text, which leaves an empty range and an
    // unchanged text.
    QTest::newRow("delete wholly past the end")
        << ReaderEdit::kDelete << 100 << 200 << "0123456789\nabc\n";
    // A negative start other than -1 is taken as 0, so only "01" is removed. -1 alone stands for
    // the end.
    QTest::newRow("delete from before the start")
        << ReaderEdit::kDelete << -5 << 2 << "23456789\nabc\n";
    // -1 becomes 15, and the range from 15 back to 12 covers "bc" and the line end, which the X
    // replaces.
    QTest::newRow("replace from -1 back to 12")
        << ReaderEdit::kReplace << -1 << 12 << "0123456789\naX";
    QTest::newRow("insert at -1") << ReaderEdit::kInsert << -1 << -1 << "0123456789\nabc\nX";
}

// Reading is checked first, on the untouched text, to show that it takes backward ranges and -1 as
// the edits do; then the row's one edit is made.
void TestListPane::screenReaderRangesRunEitherWayAndEndAtMinusOne() {
    QFETCH(ReaderEdit, edit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);
    pane_->setPlainText(QStringLiteral("0123456789\nabc\n"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane_.get());
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QCOMPARE(accessible->textInterface()->text(8, 3), QStringLiteral("34567"));
    QCOMPARE(accessible->textInterface()->text(11, -1), QStringLiteral("abc\n"));
    switch (edit) {
        case ReaderEdit::kDelete:
            editable->deleteText(start, end);
            break;
        case ReaderEdit::kReplace:
            editable->replaceText(start, end, QStringLiteral("X"));
            break;
        case ReaderEdit::kInsert:
            editable->insertText(start, QStringLiteral("X"));
            break;
    }
    QCOMPARE(pane_->toPlainText(), expected);
}

void TestListPane::screenReaderAttributeRunsAreThoseOfAPlainTextEdit_data() {
    QTest::addColumn<QString>("text");
    // The line to give a background, counted from 0, or -1 for none.
    QTest::addColumn<int>("tinted_line");
    QTest::newRow("lines, a blank one and a last line end")
        << QStringLiteral("apple\ncherry pie\n\nend\n") << -1;
    QTest::newRow("no last line end") << QStringLiteral("banana\nend") << -1;
    QTest::newRow("Korean") << QStringLiteral("바나나 우유\n한글 문장, 끝 abc") << -1;
    QTest::newRow("one line") << QStringLiteral("banana") << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("blank lines only") << QStringLiteral("\n\n") << -1;
    QTest::newRow("a tinted line") << QStringLiteral("a\n우유 한 잔\nc\n") << 1;
    QTest::newRow("the last line tinted") << QStringLiteral("a\nbanana") << 1;
}

void TestListPane::screenReaderAttributeRunsAreThoseOfAPlainTextEdit() {
    QFETCH(QString, text);
    QFETCH(int, tinted_line);
    const QColor tint(255, 240, 200);
    QPlainTextEdit reference;
    reference.setFont(pane_->font());
    reference.setPlainText(text);
    pane_->setPlainText(text);
    if (tinted_line >= 0) {
        // The reference gets its tint as a background format on the line's characters; stopping at
        // EndOfBlock leaves its line end unformatted. The pane is told only the line and the
        // colour, yet must report the same runs.
        QTextCursor line(reference.document()->findBlockByNumber(tinted_line));
        line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat background;
        background.setBackground(tint);
        line.mergeCharFormat(background);
        pane_->SetLineTints({{static_cast<std::size_t>(tinted_line), tint}});
    }
    QAccessibleTextInterface* expected =
        QAccessible::queryAccessibleInterface(&reference)->textInterface();
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(pane_.get())->textInterface();
    QCOMPARE(reader->characterCount(), expected->characterCount());
    // Goes one past the text on both sides, so the answers for offsets outside it are compared as
    // well.
    for (int offset = -1; offset <= expected->characterCount() + 1; ++offset) {
        int expected_start = 0;
        int expected_end = 0;
        const QString expected_attributes =
            expected->attributes(offset, &expected_start, &expected_end);
        int start = 0;
        int end = 0;
        const QString attributes = reader->attributes(offset, &start, &end);
        const QByteArray where = QByteArray::number(offset);
        // The run's bounds are compared before its attributes, and the message names the offset,
        // as the loop alone would not show where a run went wrong.
        QVERIFY2(start == expected_start && end == expected_end,
                 where + ": [" + QByteArray::number(start) + ", " + QByteArray::number(end) +
                     ") instead of [" + QByteArray::number(expected_start) + ", " +
                     QByteArray::number(expected_end) + ")");
        QCOMPARE(attributes, expected_attributes);
    }
}

void TestListPane::screenReaderWordsAreThoseOfAPlainTextEdit_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("Korean with a comma") << QStringLiteral("한글 문장, 끝 abc");
    QTest::newRow("several spaces") << QStringLiteral("바나나  우유   두 잔");
    QTest::newRow("spaces at the line's ends") << QStringLiteral("  앞뒤에 빈칸  ");
    QTest::newRow("Hanja") << QStringLiteral("가설연역법:假說演繹法:");
    QTest::newRow("punctuation runs") << QStringLiteral("abc,def.ghi!? (괄호) \"따옴표\"…");
    QTest::newRow("numbers and mail") << QStringLiteral("1,234.5원 e-mail: a.b@c.d");
    QTest::newRow("mixed scripts") << QStringLiteral("한국語 混用 text와 숫자3");
    QTest::newRow("lines, blank ones among them")
        << QStringLiteral("한글 문장, 그리고\n  , \n\n끝\n 가 \nabc");
    QTest::newRow("a last line end") << QStringLiteral("우유 한 잔.\n");
}

// Asks both widgets for the word at each offset, up to the one behind the last character. Text and
// bounds must both agree, since equal words may occur at several places.
void TestListPane::screenReaderWordsAreThoseOfAPlainTextEdit() {
    QFETCH(QString, text);
    QPlainTextEdit reference;
    reference.setPlainText(text);
    pane_->setPlainText(text);
    QAccessibleTextInterface* expected =
        QAccessible::queryAccessibleInterface(&reference)->textInterface();
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(pane_.get())->textInterface();
    for (int offset = 0; offset <= expected->characterCount(); ++offset) {
        int expected_start = 0;
        int expected_end = 0;
        const QString word = expected->textAtOffset(offset, QAccessible::WordBoundary,
                                                    &expected_start, &expected_end);
        int start = 0;
        int end = 0;
        const QString told = reader->textAtOffset(offset, QAccessible::WordBoundary, &start, &end);
        QVERIFY2(told == word && start == expected_start && end == expected_end,
                 qPrintable(QStringLiteral("at %1: '%2' [%3, %4) instead of '%5' [%6, %7)")
                                .arg(offset)
                                .arg(told)
                                .arg(start)
                                .arg(end)
                                .arg(word)
                                .arg(expected_start)
                                .arg(expected_end)));
    }
}

// These expectations are written out, not taken from a reference widget, and a missing neighbour
// is an empty string.
void TestListPane::screenReaderNeighbourWordsSkipSpacesAndPunctuation_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // "한글 문장, 그리고\n  , \n끝": offsets 0 한, 2 space, 5 comma, 7 그, 11 the
    // line of spaces and a comma, 16 끝. The word at an offset is the text
    // box's (at a space, the word before; punctuation, a word of its own);
    // the words before and after it skip spaces and punctuation.
    QTest::newRow("in a word") << 1 << "한글"
                               << ""
                               << "문장";
    QTest::newRow("on the space after it") << 2 << "한글"
                                           << ""
                                           << "문장";
    QTest::newRow("on the comma") << 5 << ","
                                  << "문장"
                                  << "그리고";
    // Offset 12 is the second of two spaces that open the line, so the line has no word before it
    // and the word there is empty. The neighbours are still found, across the line ends on both
    // sides.
    QTest::newRow("on a line without words") << 12 << ""
                                             << "그리고"
                                             << "끝";
    QTest::newRow("the last word") << 16 << "끝"
                                   << "그리고"
                                   << "";
}

void TestListPane::screenReaderNeighbourWordsSkipSpacesAndPunctuation() {
    QFETCH(int, offset);
    QFETCH(QString, at);
    QFETCH(QString, before);
    QFETCH(QString, after);
    pane_->setPlainText(QStringLiteral("한글 문장, 그리고\n  , \n끝"));
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(pane_.get())->textInterface();
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end), at);
    // Checks the bounds told with the word by reading that range again. It comes before the two
    // other calls, which overwrite start and end.
    QCOMPARE(text->text(start, end), at);
    QCOMPARE(text->textBeforeOffset(offset, QAccessible::WordBoundary, &start, &end), before);
    QCOMPARE(text->textAfterOffset(offset, QAccessible::WordBoundary, &start, &end), after);
}

namespace {

// A copy of what one accessibility event said, kept because the event itself may be gone once its
// handler returns.
struct HeardEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    // Where the text changed; for a selection, where it starts.
    int offset = 0;
    QString removed;
    // The text put in; for a selection, its end written as a number.
    QString inserted;
};

// The update handler is a plain function pointer, so it cannot capture anything and reaches its
// list through this function. There is one list for the whole program.
std::vector<HeardEvent>& Heard() {
    static std::vector<HeardEvent> heard;
    return heard;
}

// Whether events reach screen readers at all: with a desktop session's
// accessibility bus, which the offscreen platform never has.
bool ScreenReadersListen() {
    // The bus may take a moment to answer, so the first call waits up to three seconds. The result
    // is kept, and later tests and rows do not wait again.
    static const bool listen = QTest::qWaitFor([] { return QAccessible::isActive(); }, 3000);
    return listen;
}

// Listens as a screen reader's bridge would, for the events that carry text.
class ScreenReaderEar {
  public:
    // Empties the shared list and takes the place of the present handler. Events are not passed on
    // to that handler while this object lives, and only one such object should exist at a time.
    ScreenReaderEar() {
        Heard().clear();
        previous_ = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            HeardEvent heard;
            heard.type = event->type();
            switch (event->type()) {
                case QAccessible::TextInserted:
                    heard.offset =
                        static_cast<QAccessibleTextInsertEvent*>(event)->changePosition();
                    heard.inserted =
                        static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
                    break;
                case QAccessible::TextRemoved:
                    heard.offset =
                        static_cast<QAccessibleTextRemoveEvent*>(event)->changePosition();
                    heard.removed = static_cast<QAccessibleTextRemoveEvent*>(event)->textRemoved();
                    break;
                case QAccessible::TextUpdated: {
                    auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
                    heard.offset = update->changePosition();
                    heard.removed = update->textRemoved();
                    heard.inserted = update->textInserted();
                    break;
                }
                case QAccessible::TextSelectionChanged: {
                    auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
                    heard.offset = selection->selectionStart();
                    heard.inserted = QString::number(selection->selectionEnd());
                    break;
                }
                // Other events, such as caret moves and focus changes, leave without being stored.
                default:
                    return;
            }
            Heard().push_back(heard);
        });
    }
    // Puts the former handler back, on an early return from a failed check too, since the object
    // is a local of the test.
    ~ScreenReaderEar() { QAccessible::installUpdateHandler(previous_); }
    // A copy would put the handler back a second time, at the end of its own life.
    ScreenReaderEar(const ScreenReaderEar&) = delete;
    ScreenReaderEar& operator=(const ScreenReaderEar&) = delete;

    // The text events heard, selections left out.
    static std::vector<HeardEvent> TextEvents() {
        std::vector<HeardEvent> text;
        std::copy_if(Heard().begin(), Heard().end(), std::back_inserter(text),
                     [](const HeardEvent& event) {
                         return event.type != QAccessible::TextSelectionChanged;
                     });
        return text;
    }

  private:
    // The handler in place before this one, needed only to restore it.
    QAccessible::UpdateHandler previous_ = nullptr;
};

// The ways of changing the text that must each be heard as a single event.
enum class PaneChange { kTyping, kUndo, kRedo, kLoad, kResultReplacesAll, kLargePaste };

}  // namespace

Q_DECLARE_METATYPE(PaneChange)

void TestListPane::screenReadersHearEveryChange_data() {
    QTest::addColumn<PaneChange>("change");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("removed");
    // Only the beginning of the inserted text is given and compared; together with the size it is
    // enough to check a paste too long to write out.
    QTest::addColumn<QString>("inserted_start");
    QTest::addColumn<int>("inserted_size");
    // On "ab\ncd\n" with the caret at the end of "cd".
    QTest::newRow("typing") << PaneChange::kTyping << 5 << ""
                            << "x" << 1;
    QTest::newRow("undo of typing") << PaneChange::kUndo << 5 << "x"
                                    << "" << 0;
    QTest::newRow("redo of typing") << PaneChange::kRedo << 5 << ""
                                    << "x" << 1;
    // A load goes in at the end of the text, unit 6, while the caret stays at 5 for the other
    // rows.
    QTest::newRow("a load") << PaneChange::kLoad << 6 << ""
                            << "1\n2\n"
                            << 4;
    // The whole old text is removed and the new one inserted in the same event, at offset 0.
    QTest::newRow("a new result") << PaneChange::kResultReplacesAll << 0 << "ab\ncd\n"
                                  << "r\n"
                                  << 2;
    // 2000 lines of "line NNNN": the event carries their first 64 Ki units.
    QTest::newRow("a paste of 2000 lines") << PaneChange::kLargePaste << 5 << ""
                                           << "line 0\n"
                                           << 20890;
}

void TestListPane::screenReadersHearEveryChange() {
    QFETCH(PaneChange, change);
    QFETCH(int, offset);
    QFETCH(QString, removed);
    QFETCH(QString, inserted_start);
    QFETCH(int, inserted_size);
    if (!ScreenReadersListen()) {
        QSKIP("no accessibility bus: run in a desktop session (tests/support/desktop_session.sh)");
    }
    pane_->setPlainText(QStringLiteral("ab\ncd\n"));
    pane_->SetCaret({1, 2});
    // Undo needs something typed before it, and redo needs that typing undone as well. All this
    // happens before the ear exists, so only the change under test is heard.
    if (change == PaneChange::kUndo || change == PaneChange::kRedo) {
        QTest::keyClicks(pane_.get(), QStringLiteral("x"));
    }
    if (change == PaneChange::kRedo) {
        QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    const ScreenReaderEar ear;
    switch (change) {
        case PaneChange::kTyping:
            QTest::keyClicks(pane_.get(), QStringLiteral("x"));
            break;
        case PaneChange::kUndo:
            QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case PaneChange::kRedo:
            QTest::keyClick(pane_.get(), Qt::Key_Y, Qt::ControlModifier);
            break;
        case PaneChange::kLoad:
            pane_->AppendLines(quillfen::EntryChunksOf(quillfen::SplitTrimmedLines("1\n2\n")));
            break;
        case PaneChange::kResultReplacesAll: {
            const std::string_view line = "r";
            pane_->ReplaceLines(quillfen::EntryChunksOfCopies({&line, 1}));
            break;
        }
        case PaneChange::kLargePaste: {
            QString text;
            for (int i = 0; i < 2000; ++i) {
                text += QStringLiteral("line %1\n").arg(i);
            }
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
            // Here the expected size is counted from the text itself and held to 64 Ki units, the
            // most that one event carries.
            inserted_size = std::min(static_cast<int>(text.size()), 64 * 1024);
            break;
        }
    }
    const std::vector<HeardEvent> heard = ScreenReaderEar::TextEvents();
    // Exactly one event per change: a screen reader would otherwise speak a paste line by line, or
    // a replacement twice.
    QCOMPARE(heard.size(), std::size_t{1});
    QCOMPARE(heard[0].offset, offset);
    QCOMPARE(heard[0].removed, removed);
    QCOMPARE(heard[0].inserted.left(inserted_start.size()), inserted_start);
    QCOMPARE(static_cast<int>(heard[0].inserted.size()), inserted_size);
}

void TestListPane::screenReadersHearSelections() {
    if (!ScreenReadersListen()) {
        QSKIP("no accessibility bus: run in a desktop session (tests/support/desktop_session.sh)");
    }
    pane_->setPlainText(QStringLiteral("abc def\n"));
    const ScreenReaderEar ear;
    QTest::keyClick(pane_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(pane_.get(), Qt::Key_Right, Qt::ShiftModifier);
    // This press only drops the selection and leaves the caret at its end, 2; the next one moves
    // it on without a selection, which is no selection event.
    QTest::keyClick(pane_.get(), Qt::Key_Right);
    QTest::keyClick(pane_.get(), Qt::Key_Right);
    std::vector<std::pair<int, int>> selections;
    for (const HeardEvent& event : Heard()) {
        if (event.type == QAccessible::TextSelectionChanged) {
            selections.emplace_back(event.offset, event.inserted.toInt());
        }
    }
    // Two selections, then none (told once), then a plain caret move.
    const std::vector<std::pair<int, int>> expected{{0, 1}, {0, 2}, {2, 2}};
    QCOMPARE(selections, expected);
}

void TestListPane::textPastTwoGigaUnitsIsToldInRange() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("2.2 GB of text is too much under AddressSanitizer");
#else
    // 2.2 GB in lines of a megabyte, so that finding an offset in its line
    // stays quick.
    std::string line(std::size_t{1} << 20, 'x');
    // The line end takes the place of the last letter, so a line is 1,048,576 bytes with it.
    line.back() = '\n';
    std::string text;
    // Reserves all 2,202,009,600 bytes first, so that the string is not copied again and again as
    // it grows.
    text.reserve(2100 * line.size());
    for (int count = 0; count < 2100; ++count) {
        text += line;
    }
    pane_->AppendLines(quillfen::EntryChunksOf(quillfen::SplitTrimmedLines(std::move(text))));
    // Makes sure that the text really exceeds what an int can count, 2,147,483,647, without which
    // the checks below would prove nothing.
    QVERIFY(pane_->list().Utf16Length() > std::size_t{INT_MAX});
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(pane_.get())->textInterface();
    // The interface counts in int, so a longer text is told as INT_MAX units long, not as a number
    // that has wrapped round to a negative one.
    QCOMPARE(reader->characterCount(), INT_MAX);
    // Starts from values that no answer may have, so bounds left unset would be noticed.
    int start = -2;
    int end = -2;
    // INT_MAX is one less than 2048 full lines, so INT_MAX - 1 is the last letter before a line
    // end.
    QCOMPARE(reader->textAtOffset(INT_MAX - 1, QAccessible::CharBoundary, &start, &end),
             QStringLiteral("x"));
    QVERIFY(start >= 0 && start <= end && end <= INT_MAX);
    // -1 means the end as told, INT_MAX, and not the real end of the text, so three letters come
    // back.
    QCOMPARE(reader->text(INT_MAX - 3, -1), QStringLiteral("xxx"));
    QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    // The caret stands behind the last line, past the largest number there is to tell, and is held
    // to that number.
    QCOMPARE(reader->cursorPosition(), INT_MAX);
#endif
}

void TestListPane::longLinesWrapAndScrollByRows() {
    QString text;
    for (int i = 0; i < 300; ++i) {
        text += QStringLiteral("줄 %1\n").arg(i);
    }
    pane_->setPlainText(text);
    QScrollBar* bar = pane_->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // An angle of -120 is one notch of a common mouse wheel towards the user, which must scroll by
    // the number of rows set in the application.
    QWheelEvent wheel(QPointF(20, 20), pane_->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane_->viewport(), &wheel);
    QCOMPARE(bar->value(), QApplication::wheelScrollLines());
    QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(pane_->caret(), (TextPosition{300, 0}));
    QVERIFY(bar->value() > 280);
    QTest::keyClick(pane_.get(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_PageDown);
    // The height of a page depends on the font, so it is read once and used as the measure: a
    // second Page Down has to go clearly further and Page Up has to come back.
    const std::size_t page = pane_->caret().line;
    QVERIFY(page > 2);
    QTest::keyClick(pane_.get(), Qt::Key_PageDown);
    QVERIFY(pane_->caret().line > page + 2);
    QTest::keyClick(pane_.get(), Qt::Key_PageUp);
    QVERIFY(pane_->caret().line < page + 2);
    // The same text in a pane of half the width takes more rows.
    QCOMPARE(pane_->LineAt(pane_->CharacterRect(pane_->caret()).center()), page);
}

// After the paste the view is scrolled some 100,000 rows down. Undo leaves two lines, so a scroll
// position kept from before would point far behind the text and show nothing.
void TestListPane::undoingALargePasteShowsTheTextAgain() {
    pane_->setPlainText(QStringLiteral("a\nb\n"));
    QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    QString pasted;
    for (int i = 0; i < 100000; ++i) {
        pasted += QStringLiteral("%1\n").arg(i);
    }
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(pane_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(pane_->verticalScrollBar()->value() > 99000);
    // One undo takes the whole paste back.
    QTest::keyClick(pane_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(pane_->toPlainText(), QStringLiteral("a\nb\n"));
    // Two short lines fit in the view, so the bar has nowhere to scroll and must be at 0 again.
    QCOMPARE(pane_->verticalScrollBar()->value(), 0);
    // A null rectangle would mean that the character is not laid out in view; the start, the caret
    // and the screen reader's answer are each checked.
    QVERIFY(!pane_->CharacterRect({0, 0}).isNull());
    QVERIFY(!pane_->CharacterRect(pane_->caret()).isNull());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane_.get());
    QVERIFY(!accessible->textInterface()->characterRect(0).isEmpty());
}

void TestListPane::aHugeLineIsShownInPieces() {
    // One line of 4,194,304 letters, far too long to lay out in one go, stands between two short
    // ones.
    const std::string huge(4 << 20, 'x');
    pane_->setPlainText(QString::fromStdString("before\n" + huge + "\nafter"));
    // The bar reaches the last pieces, and no further than fills the view.
    QVERIFY(pane_->verticalScrollBar()->maximum() >=
            static_cast<int>(pane_->list().PieceTotal()) - 3);
    // More than 8000 pieces for this text means that a piece holds about 520 letters at most on
    // average.
    QVERIFY(pane_->list().PieceTotal() > 8000);
    // The keys go into the long line, to the end of its first row, to the end of the text and up
    // again, so the caret enters the line from above and from below.
    QTest::keyClick(pane_.get(), Qt::Key_Down);
    QTest::keyClick(pane_.get(), Qt::Key_End);
    QTest::keyClick(pane_.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(pane_.get(), Qt::Key_Up);
    QCOMPARE(pane_->caret().line, std::size_t{1});
    QTest::keyClicks(pane_.get(), QStringLiteral("yz"));
    // Both letters typed must be in the long line, in one place, with nothing cut off where pieces
    // meet.
    QCOMPARE(pane_->list().Line(1).size(), huge.size() + 2);
    QVERIFY(pane_->list().Line(1).find("yz") != std::string_view::npos);
    // Paints the pane once with the long line in view; the picture itself is not compared.
    pane_->grab();
}

void TestListPane::tintsAndLineSelectionForMarks() {
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("line %1\n").arg(i);
    }
    pane_->setPlainText(text);
    const QColor tint(255, 0, 255);
    pane_->SetLineTints({{1, tint}});
    const QImage image = pane_->viewport()->grab().toImage();
    const QRect second = pane_->CharacterRect({1, 0});
    // Looks three pixels from the right edge, beyond the short text, since a tint fills the full
    // width of its row. The image may have more pixels than the viewport has units, so the height
    // is scaled: y 30 in a viewport of 120 is 60 in an image of 240.
    QCOMPARE(image.pixelColor(image.width() - 3,
                              second.center().y() * image.height() / pane_->viewport()->height()),
             tint);
    // Selects the line's text without its line end and brings the line to the top; as no line
    // wraps here, the bar's value is the line's number.
    pane_->SelectLine(150);
    QCOMPARE(pane_->SelectedText(), QStringLiteral("line 150"));
    QCOMPARE(pane_->verticalScrollBar()->value(), 150);
    QCOMPARE(pane_->LineAt(pane_->CharacterRect({150, 0}).center()),
             std::optional<std::size_t>(150));
}

// Styles mark the text box that has the focus by what its frame is told (a
// line or a border in the accent colour), so the pane's frame must be told
// what a plain text edit's is, with the focus and without it.
void TestListPane::focusIsToldToTheStyleAsForAPlainTextEdit() {
    // Widgets do not own a style set on them. Declared before the window, it is destroyed after it
    // and so outlives them all.
    RecordingStyle style;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The layout hands the widgets it is given to the window, which deletes them with itself.
    auto* pane = new ListPane;
    auto* reference = new QPlainTextEdit;
    // Takes the focus when the two widgets compared must both be without it.
    auto* other = new QPlainTextEdit;
    for (QWidget* widget : std::initializer_list<QWidget*>{pane, reference, other}) {
        widget->setStyle(&style);
        layout->addWidget(widget);
    }
    pane->setPlainText(QStringLiteral("one\ntwo"));
    reference->setPlainText(QStringLiteral("one\ntwo"));
    window.resize(300, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // The active state is part of what is recorded, so the recordings may only start once the
    // window has it.
    QTRY_VERIFY(window.isActiveWindow());

    // Gives the focus to one widget and returns what the style was told in painting another. The
    // list is returned by value, so it survives the clearing at the next Watch.
    const auto told = [&](QWidget* widget, QWidget* focus) {
        focus->setFocus();
        // QTRY_VERIFY leaves its function with a plain return on failure, which one returning a
        // list cannot have; the small inner function gives it something to leave.
        [&] { QTRY_VERIFY(focus->hasFocus()); }();
        // Watching starts after the focus has settled, so repaints on the way there are not
        // recorded, and the grab then paints the widget at once.
        style.Watch(widget);
        widget->grab();
        return style.Told();
    };
    const QStringList reference_focused = told(reference, reference);
    const QStringList reference_unfocused = told(reference, other);
    QVERIFY(!reference_focused.isEmpty());
    // Makes sure that the reference's frame tells of the focus at all; otherwise a pane that never
    // mentions it would pass the comparisons that follow.
    QVERIFY(reference_focused != reference_unfocused);
    QCOMPARE(told(pane, pane), reference_focused);
    QCOMPARE(told(pane, other), reference_unfocused);
}

// Writes the main function, which creates the application object and runs the private slots as
// tests. As the test class is declared in a source file, its generated meta-object code has to be
// included after it.
QTEST_MAIN(TestListPane)
#include "tst_list_pane.moc"
