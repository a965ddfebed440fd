// Editing a pane: typing, deleting, the clipboard and the primary selection,
// undo and redo, and the context menu.
#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "ui/pane/list_pane.h"
#include "ui/pane/primary_selection_data.h"

using quillfen::TextPosition;

// Typing, pasting and line breaks come through here, so each of them replaces the selection if
// there is one.
void ListPane::InsertText(const QString& text, bool typed) {
    ReplaceText(SelectionStart(), SelectionEnd(), text, typed);
}

void ListPane::setReadOnly(bool read_only) {
    if (read_only == read_only_) {
        return;
    }
    // This has to come before the flag changes: the text under way goes in through ReplaceText(),
    // which does nothing in a read-only pane.
    CommitPreedit();
    read_only_ = read_only;
    setAttribute(Qt::WA_InputMethodEnabled, !read_only);
    if (hasFocus()) {
        // Makes the input method ask inputMethodQuery() again for these two answers, which have
        // just changed.
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImReadOnly);
    }
    if (QAccessible::isActive()) {
        // The event names the states that changed, not their new values, so both are true
        // whichever way the pane was switched.
        QAccessible::State changed;
        changed.readOnly = true;
        changed.editable = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// Does nothing in a read-only pane, which also covers paste() and the deletions that end here.
// Edit() is given two steps: the first settles the range, the second makes the change through the
// history.
void ListPane::ReplaceText(TextPosition from, TextPosition to, const QString& text, bool typed) {
    if (read_only_) {
        return;
    }
    const TextPosition before = caret_;
    Edit(
        [&]() -> std::optional<EditRange> {
            // The text under way went in first; positions after it moved with it.
            const auto moved = [&](TextPosition position) {
                // If 3 bytes under way went in at offset 5, a position at 8 on that line becomes
                // 11, while one at 3 stays. With nothing under way the caret hasn't moved and the
                // shift is 0.
                if (position.line == before.line && position.offset >= before.offset) {
                    position.offset += caret_.offset - before.offset;
                }
                return position;
            };
            // The parameters themselves are changed, since the second step reads them by
            // reference. It must therefore run after this one.
            from = moved(from);
            to = moved(to);
            return EditRange{from, to};
        },
        [&] {
            return history_.Replace(list_, from, to, text.toStdString(),
                                    typed ? quillfen::PaneHistory::EditKind::kTyping
                                          : quillfen::PaneHistory::EditKind::kOther,
                                    caret_);
        });
}

void ListPane::AfterEdit(TextPosition caret) {
    caret.line = std::min(caret.line, list_.LineCount() - 1);
    caret.offset = std::min(caret.offset, list_.Line(caret.line).size());
    // Caret and anchor together, so no selection is left after an edit.
    caret_ = anchor_ = caret;
    wanted_x_.reset();
    UpdateScrollBar();
    CaretMoved();
    // Sent last, when the caret, the scroll bar and the view already fit the new text, so that a
    // receiver may ask the pane about them.
    emit textChanged();
}

// A selection is deleted instead of the stretch up to `other`. That may lie on either side of the
// caret, as Backspace passes an earlier position and Delete a later one, hence the ordering below.
void ListPane::DeleteTo(TextPosition other) {
    if (HasSelection()) {
        deleteSelection();
        return;
    }
    // The two are equal at the ends of the text, where there is nothing to delete.
    if (other != caret_) {
        history_.EndTyping();
        ReplaceText(std::min(caret_, other), std::max(caret_, other), {});
    }
}

void ListPane::deleteSelection() {
    if (HasSelection()) {
        history_.EndTyping();
        ReplaceText(SelectionStart(), SelectionEnd(), {});
    }
}

void ListPane::undo() {
    TakeBackOrRedo(false);
}

void ListPane::redo() {
    TakeBackOrRedo(true);
}

// Both directions go through Edit(), as typing does: the history first says which lines the step
// would replace, then takes the step.
void ListPane::TakeBackOrRedo(bool redo) {
    if (read_only_) {
        return;
    }
    Edit(
        [&]() -> std::optional<EditRange> {
            const auto lines =
                redo ? history_.LinesRedoWouldReplace() : history_.LinesUndoWouldReplace();
            // No step to take, so no range is given.
            if (!lines) {
                return std::nullopt;
            }
            EditRange range = LinesRange(lines->first, lines->second);
            range.only_what_differs = true;
            return range;
        },
        [&] { return *(redo ? history_.Redo(list_) : history_.Undo(list_)); });
}

// Without a selection the clipboard keeps what it has.
void ListPane::copy() {
    if (HasSelection()) {
        QGuiApplication::clipboard()->setText(SelectedText());
    }
}

void ListPane::cut() {
    if (read_only_) {
        return;
    }
    // Copying comes first, as the deletion takes the selection away.
    copy();
    deleteSelection();
}

void ListPane::paste() {
    const QString text = QGuiApplication::clipboard()->text();
    // Inserting an empty text would delete the selection, so a clipboard without text changes
    // nothing.
    if (!text.isEmpty()) {
        history_.EndTyping();
        InsertText(text);
    }
}

void ListPane::selectAll() {
    // Committing inserts text, so it comes before the end is read; otherwise the selection would
    // stop short of it.
    CommitPreedit();
    anchor_ = {};
    caret_ = list_.End();
    CaretMoved();
}

void ListPane::UpdatePrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // While selecting_ is set nothing is offered, and losing the selection leaves the last offer
    // in place.
    if (HasSelection() && clipboard->supportsSelection() && !selecting_) {
        // Offered, not copied: a large selection costs nothing until pasted.
        auto* offered = new PrimarySelectionData(*this, SelectionStart(), SelectionEnd());
        // The clipboard takes ownership of the object; the pane keeps only a pointer to it, for
        // KeepOfferedPrimarySelection().
        clipboard->setMimeData(offered, QClipboard::Selection);
        offered_primary_ = offered;
    }
}

// The pointer is dropped after Keep(), so a second call does nothing until something new is
// offered.
void ListPane::KeepOfferedPrimarySelection() {
    if (offered_primary_) {
        offered_primary_->Keep();
        offered_primary_ = nullptr;
    }
}

// The platform's own shortcuts are tried first, with some fixed keys beside them that work
// everywhere. Returns true for a key it knows even if nothing could be changed, and false for the
// rest.
bool ListPane::EditByKey(QKeyEvent* event) {
    // Keys on the keypad carry an extra modifier, which would make the exact comparisons below
    // fail.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo) ||
               (key == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
               (key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
        redo();
    } else if (event->matches(QKeySequence::Cut) ||
               (key == Qt::Key_Delete && modifiers == Qt::ShiftModifier)) {
        cut();
    } else if (event->matches(QKeySequence::Copy) ||
               (key == Qt::Key_Insert && modifiers == Qt::ControlModifier)) {
        copy();
    } else if (event->matches(QKeySequence::Paste) ||
               (key == Qt::Key_Insert && modifiers == Qt::ShiftModifier)) {
        paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        DeleteTo(PreviousCursorPosition(caret_, QTextLayout::SkipWords));
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        DeleteTo(NextCursorPosition(caret_, QTextLayout::SkipWords));
    } else if (key == Qt::Key_Backspace && !(modifiers & Qt::ControlModifier)) {
        // Back by one character, not a whole cluster: a Hangul syllable
        // typed jamo by jamo is taken back the same way.
        TextPosition previous = caret_;
        if (previous.offset > 0) {
            const std::string_view line = list_.Line(previous.line);
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop stops at the
            // first byte that isn't one. For an e followed by a combining accent, bytes 65 CC 81,
            // it goes from 3 over 2 to 1 and only the accent is deleted.
            do {
                --previous.offset;
            } while (previous.offset > 0 &&
                     (static_cast<unsigned char>(line[previous.offset]) & 0xC0) == 0x80);
        } else if (previous.line > 0) {
            // At a line's start the stretch is the line break alone, so the two lines join.
            previous = {previous.line - 1, list_.Line(previous.line - 1).size()};
        }
        DeleteTo(previous);
    } else if (event->matches(QKeySequence::Delete)) {
        DeleteTo(NextCursorPosition(caret_, QTextLayout::SkipCharacters));
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
               !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        history_.EndTyping();
        InsertText(QStringLiteral("\n"));
    } else {
        return false;
    }
    return true;
}

// Builds the menu without showing it. What is enabled is settled now, from the selection, the
// history and the clipboard as they are.
QMenu* ListPane::CreateContextMenu(QWidget* parent, QPoint at) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PaneContextMenu"));
    // Qt's own words for text boxes, so that Qt's translations apply.
    const auto add = [&](const char* words, std::optional<QKeySequence::StandardKey> keys,
                         bool enabled, void (ListPane::*slot)()) {
        QString text = QCoreApplication::translate("QWidgetTextControl", words);
        if (keys) {
            // Text after a tab is shown in the menu's shortcut column. It only displays the keys;
            // EditByKey() is what acts on them.
            text += u'\t' + QKeySequence(*keys).toString(QKeySequence::NativeText);
        }
        QAction* action = menu->addAction(text, this, slot);
        action->setEnabled(enabled);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const bool editable = !read_only_;
    add("&Undo", QKeySequence::Undo, editable && history_.CanUndo(), &ListPane::undo);
    add("&Redo", QKeySequence::Redo, editable && history_.CanRedo(), &ListPane::redo);
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, editable && HasSelection(), &ListPane::cut);
    add("&Copy", QKeySequence::Copy, HasSelection(), &ListPane::copy);
    add("&Paste", QKeySequence::Paste, editable && clipboard != nullptr && clipboard->hasText(),
        &ListPane::paste);
    add("Delete", std::nullopt, editable && HasSelection(), &ListPane::deleteSelection);
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, list_.End() != TextPosition{}, &ListPane::selectAll);
    // Sent once the menu is complete, so that a receiver can add its own entries before it is
    // shown.
    emit contextMenuAboutToShow(menu, at);
    return menu;
}
