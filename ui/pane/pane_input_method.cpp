// A pane and the input method: the text under way is shown at the caret in
// the formats the input method asks for, and committed text goes in as typed.
// A click, a focus change or an edit from elsewhere puts the text under way
// in first, where it was typed.
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QTextCharFormat>

#include "ui/pane/list_pane.h"

namespace {

// Text under way that a pane put in itself before telling the input method
// to start afresh. Some input methods (ibus-hangul) answer that by
// committing the same text once more, to whichever widget then has the focus;
// that commit is this text's echo, and is dropped. It comes before anything
// the input method does next, however busy the window was meanwhile, so the
// wait ends at the input method's next other word or at the next key that
// reaches a pane.
QString& AwaitedEcho() {
    static QString awaited;
    return awaited;
}

// Whether `event` is the echo of text a pane put in itself. The input method
// may first say that nothing is under way any more.
bool IsEchoOfTextPutIn(const QInputMethodEvent& event) {
    QString& awaited = AwaitedEcho();
    if (awaited.isEmpty()) {
        return false;
    }
    const bool plain = event.preeditString().isEmpty() && event.replacementLength() == 0;
    if (plain && event.commitString().isEmpty()) {
        return false;
    }
    const bool echo = plain && event.commitString() == awaited;
    awaited.clear();
    return echo;
}

}  // namespace

void ListPane::CommitPreedit() {
    if (preedit_.isEmpty()) {
        return;
    }
    const QString text = preedit_;
    preedit_.clear();
    preedit_formats_.clear();
    preedit_cursor_ = 0;
    layouts_version_ = ~std::uint64_t{0};
    InsertText(text, true);
    AwaitedEcho() = text;
    QGuiApplication::inputMethod()->reset();
}

void ListPane::StopAwaitingAnEcho() {
    AwaitedEcho().clear();
}

void ListPane::inputMethodEvent(QInputMethodEvent* event) {
    if (IsEchoOfTextPutIn(*event)) {
        event->accept();
        return;
    }
    if (read_only_) {
        event->ignore();
        return;
    }
    // The text under way is replaced by what the event brings.
    preedit_.clear();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0) {
            // The input method takes back text next to the caret.
            const auto piece = LayOut(PieceOf(caret_));
            const int index = IndexInPiece(*piece, caret_.offset) + event->replacementStart();
            anchor_ = {piece->line, OffsetOfIndex(*piece, std::max(0, index))};
            caret_ = {piece->line,
                      OffsetOfIndex(*piece, std::max(0, index + event->replacementLength()))};
        }
        InsertText(event->commitString(), true);
    } else if (HasSelection() && !event->preeditString().isEmpty()) {
        deleteSelection();
    }
    preedit_ = event->preeditString();
    preedit_formats_.clear();
    preedit_cursor_ = static_cast<int>(preedit_.size());
    caret_shown_ = true;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            preedit_cursor_ = attribute.start;
            caret_shown_ = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid()) {
                const auto piece = LayOut(PieceOf(caret_));
                QTextLayout::FormatRange range;
                range.start = IndexInPiece(*piece, caret_.offset) + attribute.start;
                range.length = attribute.length;
                range.format = format;
                preedit_formats_ << range;
            }
        }
    }
    if (preedit_.isEmpty()) {
        preedit_cursor_ = 0;
    }
    // The caret's piece is laid out again, with the text under way.
    layouts_version_ = ~std::uint64_t{0};
    EnsureCaretVisible();
    viewport()->update();
    event->accept();
}

QVariant ListPane::inputMethodQuery(Qt::InputMethodQuery query) const {
    const auto piece = LayOut(PieceOf(caret_));
    const int caret = IndexInPiece(*piece, caret_.offset);
    const bool anchor_here = PieceOf(anchor_) == PieceOf(caret_);
    const QPoint offset = viewport()->pos();
    switch (query) {
        case Qt::ImEnabled:
            return !read_only_;
        case Qt::ImCursorRectangle: {
            QRect rect = CaretRect();
            if (!preedit_.isEmpty()) {
                const QTextLine row = piece->layout->lineForTextPosition(caret + preedit_cursor_);
                if (row.isValid()) {
                    rect.moveLeft(static_cast<int>(row.cursorToX(caret + preedit_cursor_)) +
                                  rect.left() - static_cast<int>(row.cursorToX(caret)));
                }
            }
            return QRectF(rect.translated(offset));
        }
        case Qt::ImAnchorRectangle:
            return QRectF(CharacterRect(anchor_).translated(offset));
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return caret;
        case Qt::ImAnchorPosition:
            return anchor_here ? IndexInPiece(*piece, anchor_.offset) : caret;
        case Qt::ImSurroundingText:
            return piece->text;
        case Qt::ImCurrentSelection:
            return anchor_here ? SelectedText() : QString();
        case Qt::ImTextBeforeCursor:
            return piece->text.left(caret);
        case Qt::ImTextAfterCursor:
            return piece->text.mid(caret);
        case Qt::ImAbsolutePosition:
            return static_cast<qlonglong>(list_.Utf16Offset(caret_));
        case Qt::ImHints:
            return static_cast<int>(inputMethodHints() | Qt::ImhMultiLine);
        case Qt::ImReadOnly:
            return read_only_;
        case Qt::ImInputItemClipRectangle:
            return QRectF(viewport()->geometry());
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}
