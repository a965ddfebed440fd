// Moving a pane's caret: by character cluster and by word within a line's
// layout, by row up and down at the x it keeps, and by key.
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLine>
#include <functional>

#include "ui/pane/list_pane.h"

using quillfen::TextPosition;

// Steps within a line go through the layout of the piece that holds the position. From a line's
// end the step goes to the start of the next line, and at the end of the text the position comes
// back unchanged, which DeleteTo() takes as nothing to delete.
TextPosition ListPane::NextCursorPosition(TextPosition position,
                                          QTextLayout::CursorMode step) const {
    const std::string_view text = list_.Line(position.line);
    if (position.offset >= text.size()) {
        return position.line + 1 < list_.LineCount() ? TextPosition{position.line + 1, 0}
                                                     : position;
    }
    // A position counts UTF-8 bytes from the line's start, the layout UTF-16 units from the
    // piece's start, so the offset is converted on the way in and back on the way out.
    const auto piece = LayOut(PieceOf(position));
    const int index = IndexInPiece(*piece, position.offset);
    const int next = piece->layout->nextCursorPosition(index, step);
    // QTextLayout gives back the same index when it finds no further stop. Taking at least index +
    // 1 makes the caret leave the spot even then.
    return {position.line, OffsetOfIndex(*piece, std::max(next, index + 1))};
}

// The mirror of NextCursorPosition(): from a line's start it goes to the end of the line before,
// and at the start of the text it stays.
TextPosition ListPane::PreviousCursorPosition(TextPosition position,
                                              QTextLayout::CursorMode step) const {
    if (position.offset == 0) {
        return position.line > 0
                   ? TextPosition{position.line - 1, list_.Line(position.line - 1).size()}
                   : position;
    }
    std::size_t overall = PieceOf(position);
    auto piece = LayOut(overall);
    int index = IndexInPiece(*piece, position.offset);
    // At a piece's first character this layout has nothing further back, so the step is taken from
    // the end of the piece before. That piece is of the same line, because offset 0 has already
    // been dealt with above.
    if (index == 0 && overall > 0) {
        piece = LayOut(overall - 1);
        index = static_cast<int>(piece->text.size());
    }
    const int previous = piece->layout->previousCursorPosition(index, step);
    return {position.line, OffsetOfIndex(*piece, std::min(previous, index - 1))};
}

// Moves by `rows` rows, down when positive, and lands as near as it can to wanted_x_. It is all or
// nothing: asked for 3 rows with only 2 left, it returns the position it was given, which
// PageMove() uses to tell that the text has ended.
TextPosition ListPane::VerticalMove(TextPosition position, int rows) {
    Row row = RowOf(position);
    // The x is taken from the first vertical move only and then kept, so that passing through a
    // short row doesn't pull the caret to the left for good. It is measured from the text's left
    // edge, without the pane's margin.
    if (!wanted_x_) {
        const auto piece = LayOut(row.piece);
        wanted_x_ = static_cast<int>(
            piece->layout->lineAt(row.row).cursorToX(IndexInPiece(*piece, position.offset)));
    }
    // Past the first or the last row the caret stays where it is.
    for (; rows > 0; --rows) {
        const auto next = NextRow(row);
        if (!next) {
            return position;
        }
        row = *next;
    }
    for (; rows < 0; ++rows) {
        const auto previous = PreviousRow(row);
        if (!previous) {
            return position;
        }
        row = *previous;
    }
    const auto piece = LayOut(row.piece);
    const int index = piece->layout->lineAt(row.row).xToCursor(*wanted_x_);
    return {piece->line, OffsetOfIndex(*piece, index)};
}

// Scrolls the view by a page and returns where the caret should go; setting the caret is left to
// the caller.
TextPosition ListPane::PageMove(bool down) {
    // Taken before any scrolling, since CharacterRect() depends on the top row. A caret out of
    // view has no rectangle and counts as being at the top.
    const QRect before = CharacterRect(caret_);
    const int caret_y = before.isNull() ? TopMargin() : before.top();
    const int row_height = fontMetrics().height();
    const int height = viewport()->height();
    bool to_the_end = false;
    if (down) {
        // The first row not wholly in view goes to the top.
        Row row = top_;
        // Each pass steps over one row that fits whole. With rows of 20, a height of 110 and no
        // margin, y runs 20, 40, 60, 80, 100, so the sixth row, which would end at 120, becomes
        // the top.
        for (int y = TopMargin() + row_height; y <= height; y += row_height) {
            const auto next = NextRow(row);
            if (!next) {
                to_the_end = true;
                break;
            }
            row = *next;
        }
        // When the rows run out first, the end is already in view: nothing scrolls and the caret
        // goes to the last row.
        if (!to_the_end) {
            ScrollToRow(row);
        }
    } else {
        // The rows a page above come into view.
        const bool at_the_top = top_.piece == 0 && top_.row == 0;
        Row row = top_;
        for (int y = row_height; y <= height; y += row_height) {
            const auto previous = PreviousRow(row);
            if (!previous) {
                break;
            }
            row = *previous;
        }
        to_the_end = at_the_top;
        ScrollToRow(row);
    }
    // The caret moves row by row, keeping its x, until it is back where it
    // was in the view, or as far as the text goes.
    TextPosition position = caret_;
    for (;;) {
        const TextPosition next = VerticalMove(position, down ? 1 : -1);
        if (next == position) {
            return position;
        }
        position = next;
        const QRect shown = CharacterRect(position);
        // Rows outside the view have no rectangle and are passed over. With to_the_end set, the
        // old height is ignored and only the end of the text stops the loop.
        if (!to_the_end && !shown.isNull() &&
            (down ? shown.top() >= caret_y : shown.top() <= caret_y)) {
            return position;
        }
    }
}

// Gives the start or the end of the wrapped row the position is on, not of the whole line.
TextPosition ListPane::RowEdge(TextPosition position, bool end) const {
    const Row row = RowOf(position);
    const auto piece = LayOut(row.piece);
    const QTextLine line = piece->layout->lineAt(row.row);
    int index = line.textStart();
    if (end) {
        index += line.textLength();
        // A wrapped row ends before the space it broke at, so that the
        // caret stays on it.
        if (row.row + 1 < piece->layout->lineCount() && index > line.textStart() &&
            piece->text.at(index - 1).isSpace()) {
            --index;
        }
    }
    return {piece->line, OffsetOfIndex(*piece, index)};
}

// Leaves the anchor at the word's start and the caret at its end. Only the piece's text is looked
// at, so the selection can't reach beyond the piece.
void ListPane::SelectWordAt(TextPosition position) {
    // The word a text box selects: Qt's own rule, on the piece's text, so
    // that a click on a word's last character, or on the space or the
    // punctuation after it, selects what it selects in a text box.
    const auto piece = LayOut(PieceOf(position));
    QTextDocument document(piece->text);
    QTextCursor cursor(&document);
    cursor.setPosition(IndexInPiece(*piece, position.offset));
    cursor.select(QTextCursor::WordUnderCursor);
    anchor_ = {piece->line, OffsetOfIndex(*piece, cursor.selectionStart())};
    caret_ = {piece->line, OffsetOfIndex(*piece, cursor.selectionEnd())};
    CaretMoved();
}

bool ListPane::MoveByKey(QKeyEvent* event) {
    using quillfen::TextPosition;
    // Without Shift, a move by a character from a selection goes to its
    // near end instead.
    enum class FromSelection { kMoves, kToEnd, kToStart };
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        // Where the key takes the caret from `from`, as a text box's keys do.
        std::function<TextPosition(ListPane& pane, TextPosition from)> to;
        // Up, Down and the pages keep the x that the caret had before.
        bool vertical = false;
        FromSelection from_selection = FromSelection::kMoves;
    };
    static const Move kMoves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar,
         [](ListPane& pane, TextPosition from) {
             return pane.NextCursorPosition(from, QTextLayout::SkipCharacters);
         },
         false, FromSelection::kToEnd},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar,
         [](ListPane& pane, TextPosition from) {
             return pane.PreviousCursorPosition(from, QTextLayout::SkipCharacters);
         },
         false, FromSelection::kToStart},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord,
         [](ListPane& pane, TextPosition from) {
             return pane.NextCursorPosition(from, QTextLayout::SkipWords);
         }},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord,
         [](ListPane& pane, TextPosition from) {
             return pane.PreviousCursorPosition(from, QTextLayout::SkipWords);
         }},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine,
         [](ListPane& pane, TextPosition from) { return pane.VerticalMove(from, 1); }, true},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine,
         [](ListPane& pane, TextPosition from) { return pane.VerticalMove(from, -1); }, true},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage,
         [](ListPane& pane, TextPosition) { return pane.PageMove(true); }, true},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage,
         [](ListPane& pane, TextPosition) { return pane.PageMove(false); }, true},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine,
         [](ListPane& pane, TextPosition from) { return pane.RowEdge(from, false); }},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine,
         [](ListPane& pane, TextPosition from) { return pane.RowEdge(from, true); }},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
         [](ListPane&, TextPosition) { return TextPosition{}; }},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument,
         [](ListPane& pane, TextPosition) { return pane.list_.End(); }},
    };
    for (const Move& move : kMoves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move)) {
            continue;
        }
        if (!move.vertical) {
            wanted_x_.reset();
        }
        if (!select && HasSelection() && move.from_selection != FromSelection::kMoves) {
            SetCaret(move.from_selection == FromSelection::kToEnd ? SelectionEnd()
                                                                  : SelectionStart());
            return true;
        }
        const TextPosition to = move.to(*this, caret_);
        const std::optional<int> kept_x = wanted_x_;
        SetCaret(to, select);
        if (move.vertical) {
            wanted_x_ = kept_x;
        }
        return true;
    }
    return false;
}
