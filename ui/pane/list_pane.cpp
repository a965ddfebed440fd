/*
 * Drives the pane's text, caret and selection from user events. Changes made here to list_ run
 * through Edit, which fixes the order of committing text under way, finding the range, telling
 * screen readers and placing the caret. Caret moves end in CaretMoved, which brings the caret into
 * view, repaints and tells the input method, the primary selection and screen readers. The
 * selection is just the span between anchor_ and caret_, so a handler that moves only caret_
 * extends it. Mouse selection lasts from press to release through selecting_.
 */
#include "ui/pane/list_pane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/pane/pane_accessible.h"
#include "ui/pane/pane_metrics.h"
#include "ui/pane/primary_selection_data.h"

using quillfen::TextPosition;

ListPane::ListPane(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallPaneAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Shown even when not needed, so that the width lines wrap at does not change as the text
    // outgrows the view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setAcceptDrops(true);
    UpdateScrollBar();
}

ListPane::~ListPane() {
    // The clipboard may still hold the offer after the pane is gone, so it takes its text while
    // list_ still exists.
    KeepOfferedPrimarySelection();
}

// The range is a callback because committing the text under way can change the list, and positions
// worked out earlier would then be stale. The offer and BeginTextChange need the old text, so both
// come before mutate.
void ListPane::Edit(const std::function<std::optional<EditRange>()>& range,
                    const std::function<TextPosition()>& mutate) {
    CommitPreedit();
    const std::optional<EditRange> replaced = range();
    if (!replaced) {
        return;
    }
    KeepOfferedPrimarySelection();
    const TextChange change = BeginTextChange(*replaced);
    const TextPosition caret = mutate();
    EndTextChange(change);
    AfterEdit(caret);
}

// With 3 lines, first 1 and count 1 give {1, 0} to {2, 0}; count 2 reaches past the last line and
// gives the end instead. A first of 3 or more gives an empty range at the end.
ListPane::EditRange ListPane::LinesRange(std::size_t first, std::size_t count) const {
    const TextPosition end = list_.End();
    return {first < list_.LineCount() ? TextPosition{first, 0} : end,
            first + count < list_.LineCount() ? TextPosition{first + count, 0} : end};
}

void ListPane::AppendLines(quillfen::LineChunks entries) {
    Edit(
        [&] {
            const auto [first, count] = list_.AppendRange();
            return std::optional{LinesRange(first, count)};
        },
        [&] {
            history_.AppendChunks(list_, std::move(entries), caret_);
            return caret_;
        });
}

void ListPane::ReplaceLines(quillfen::LineChunks entries) {
    ReplaceAll([&] { list_.AppendChunks(std::move(entries)); });
}

void ListPane::setPlainText(const QString& text) {
    // Inserting at the start replaces everything only because ReplaceAll has emptied the list.
    ReplaceAll([&] { list_.Replace({}, {}, text.toStdString()); });
}

void ListPane::ReplaceAll(const std::function<void()>& fill) {
    const auto everything = [&]() -> std::optional<EditRange> {
        return EditRange{{}, list_.End()};
    };
    Edit(everything, [&] {
        list_.Clear();
        fill();
        // Earlier undo steps and the first shown row refer to text that is gone.
        history_.Clear();
        top_ = {};
        return TextPosition{};
    });
}

QString ListPane::toPlainText() const {
    return QString::fromStdString(list_.Text());
}

QString ListPane::SelectedText() const {
    return QString::fromStdString(list_.Text(SelectionStart(), SelectionEnd()));
}

void ListPane::SetLineTints(std::map<std::size_t, QColor> tints) {
    tints_ = std::move(tints);
    viewport()->update();
}

void ListPane::SelectLine(std::size_t line) {
    CommitPreedit();
    line = std::min(line, list_.LineCount() - 1);
    anchor_ = {line, 0};
    caret_ = {line, list_.Line(line).size()};
    ScrollToRow({list_.FirstPieceOf(line), 0});
    CaretMoved();
}

void ListPane::SetCaret(TextPosition position, bool select) {
    CommitPreedit();
    position.line = std::min(position.line, list_.LineCount() - 1);
    position.offset = std::min(position.offset, list_.Line(position.line).size());
    caret_ = position;
    if (!select) {
        anchor_ = position;
    }
    // The next move up or down takes its x from the new place, and typing from here on is an undo
    // step of its own.
    wanted_x_.reset();
    history_.EndTyping();
    CaretMoved();
}

void ListPane::CaretMoved() {
    caret_shown_ = true;
    // The flash time covers showing and hiding, so 1000 ms toggles every 500; 0 or less means no
    // blinking. Restarting keeps the caret solid while it moves.
    if (hasFocus() && QApplication::cursorFlashTime() > 0) {
        blink_.start(QApplication::cursorFlashTime() / 2, this);
    }
    EnsureCaretVisible();
    viewport()->update();
    UpdatePrimarySelection();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    QAccessibleTextCursorEvent moved(this, ClampedOffset(list_.Utf16Offset(caret_)));
    QAccessible::updateAccessibility(&moved);
    TellScreenReadersOfSelection();
}

bool ListPane::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the pane uses itself are not shortcuts while it has the focus;
        // the window's own (F5, Ctrl+Enter) stay shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool editing =
            key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
            key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll) ||
            key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace ||
            key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (editing || typing) {
            // Accepting makes Qt deliver the key as an ordinary press instead of firing a
            // shortcut.
            event->accept();
            return true;
        }
    }
    // QWidget::event would spend Tab on moving the focus before keyPressEvent saw it. Shift+Tab is
    // still left to it.
    if (event->type() == QEvent::KeyPress && !tab_changes_focus_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void ListPane::keyPressEvent(QKeyEvent* event) {
    StopAwaitingAnEcho();
    if (tab_changes_focus_ && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        event->ignore();
        return;
    }
    if (EditByKey(event) || MoveByKey(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t') &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        InsertText(text, true);
        event->accept();
        return;
    }
    event->ignore();
}

void ListPane::mousePressEvent(QMouseEvent* event) {
    // What is being composed lands where it was typed, before the click
    // moves the caret or starts anything.
    CommitPreedit();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    if (triple_click_.isActive() &&
        (at - triple_click_point_).manhattanLength() < QApplication::startDragDistance()) {
        triple_click_.stop();
        const std::size_t line = PositionAt(at).line;
        anchor_ = {line, 0};
        caret_ = line + 1 < list_.LineCount() ? TextPosition{line + 1, 0}
                                              : TextPosition{line, list_.Line(line).size()};
        CaretMoved();
        return;
    }
    SetCaret(PositionAt(at), event->modifiers() & Qt::ShiftModifier);
    selecting_ = true;
}

void ListPane::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // Scrolls before PositionAt looks, so the caret follows into the row just revealed; anchor_
    // stays where the press put it.
    if (at.y() < 0) {
        ScrollByRows(-1);
    } else if (at.y() > viewport()->height()) {
        ScrollByRows(1);
    }
    caret_ = PositionAt(at);
    wanted_x_.reset();
    CaretMoved();
}

void ListPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A drag's selection is offered once it is made, as text boxes do.
        selecting_ = false;
        UpdatePrimarySelection();
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        // Read before SetCaret, which drops the selection and updates the primary selection,
        // perhaps the very text being pasted.
        const QString text = clipboard->text(QClipboard::Selection);
        if (!text.isEmpty()) {
            SetCaret(PositionAt(event->position().toPoint()));
            InsertText(text);
        }
    }
}

void ListPane::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    SelectWordAt(PositionAt(event->position().toPoint()));
    triple_click_point_ = event->position().toPoint();
    triple_click_.start(QApplication::doubleClickInterval(), this);
}

void ListPane::wheelEvent(QWheelEvent* event) {
    // One notch is 120: turned away from the user, with 3 lines a notch, it scrolls by -3, three
    // rows up.
    const int steps = event->angleDelta().y() / 120;
    ScrollByRows(-steps * QApplication::wheelScrollLines());
    event->accept();
}

void ListPane::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu(this, viewport()->mapFrom(this, event->pos()));
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ListPane::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    caret_shown_ = true;
    if (QApplication::cursorFlashTime() > 0) {
        blink_.start(QApplication::cursorFlashTime() / 2, this);
    }
    update();
    viewport()->update();
}

void ListPane::focusOutEvent(QFocusEvent* event) {
    CommitPreedit();
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    update();
    viewport()->update();
}

void ListPane::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caret_shown_ = !caret_shown_;
        viewport()->update(CaretRect().adjusted(-2, -2, 2, 2));
    } else if (event->timerId() == triple_click_.timerId()) {
        triple_click_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void ListPane::dragEnterEvent(QDragEnterEvent* event) {
    if (!read_only_ && event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void ListPane::dragMoveEvent(QDragMoveEvent* event) {
    if (!read_only_ && event->mimeData()->hasText()) {
        event->acceptProposedAction();
    }
}

void ListPane::dropEvent(QDropEvent* event) {
    if (read_only_ || !event->mimeData()->hasText()) {
        return;
    }
    // SetCaret drops the selection first, so the dropped text is inserted and replaces nothing.
    SetCaret(PositionAt(event->position().toPoint()));
    InsertText(event->mimeData()->text());
    event->acceptProposedAction();
}
