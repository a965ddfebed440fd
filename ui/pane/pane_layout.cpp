// Laying out and painting a pane: only the pieces in view are laid out, each
// wrapped at the pane's width, and the view scrolls by rows.
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextLine>

#include "ui/pane/list_pane.h"
#include "ui/pane/pane_metrics.h"

using quillfen::TextPosition;

// At least 1, so that a pane narrower than its two margins still gives the rows a width to wrap
// at.
int ListPane::TextWidth() const {
    return std::max(1, viewport()->width() - 2 * kPaneMargin);
}

int ListPane::TopMargin() const {
    // The margin above the text scrolls away with it, as in a text box.
    return top_.piece == 0 && top_.row == 0 ? kPaneMargin : 0;
}

// Whole rows only: a height of 110 with rows of 20 and no margin gives 5. It is never below 1, so
// even a very low pane counts as showing a row.
int ListPane::RowsInView() const {
    return std::max(1, (viewport()->height() - TopMargin()) / fontMetrics().height());
}

// Gives a piece wrapped at the present width, from the cache if it is there. The pieces are
// shared, so one that a caller holds stays valid when a later call empties the cache.
std::shared_ptr<const ListPane::Piece> ListPane::LayOut(std::size_t overall_piece) const {
    // The whole cache belongs to one version of the list and one width. The input method code sets
    // the version to a value that won't match, to have the text under way laid out. Past 1024
    // pieces everything is dropped, which bounds the memory after long scrolling.
    if (layouts_version_ != list_.version() || layouts_width_ != TextWidth() ||
        layouts_.size() > 1024) {
        layouts_.clear();
        layouts_version_ = list_.version();
        layouts_width_ = TextWidth();
    }
    if (const auto known = layouts_.find(overall_piece); known != layouts_.end()) {
        return known->second;
    }
    auto piece = std::make_shared<Piece>();
    const auto [line, number] = list_.PieceAt(overall_piece);
    const std::string_view text = list_.Line(line);
    piece->line = line;
    piece->piece = number;
    piece->start = quillfen::PieceStart(text, number);
    // A piece ends where the next one of its line starts, and the last one at the line's end.
    piece->end = number + 1 < quillfen::PieceCount(text) ? quillfen::PieceStart(text, number + 1)
                                                         : text.size();
    piece->text = QString::fromUtf8(text.data() + piece->start,
                                    static_cast<qsizetype>(piece->end - piece->start));
    piece->layout = std::make_unique<QTextLayout>(piece->text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    piece->layout->setTextOption(option);
    piece->layout->setCacheEnabled(true);
    // The text under way is put into the layout only; piece->text stays as the list has it, and so
    // do the indexes counted in it.
    if (!preedit_.isEmpty() && PieceOf(caret_) == overall_piece) {
        piece->layout->setPreeditArea(IndexInPiece(*piece, caret_.offset), preedit_);
        piece->layout->setFormats(preedit_formats_);
    }
    qreal y = 0;
    piece->layout->beginLayout();
    // Even an empty piece gets one row, so a blank line takes up space and has a place for the
    // caret. Row positions are measured from the top of the piece.
    for (QTextLine row = piece->layout->createLine(); row.isValid();
         row = piece->layout->createLine()) {
        row.setLineWidth(TextWidth());
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    piece->layout->endLayout();
    // Rounded up to whole pixels, as pieces are stacked by this height: rows adding up to 52.2
    // take 53.
    piece->height = static_cast<int>(std::ceil(y));
    layouts_[overall_piece] = piece;
    return piece;
}

// Numbers pieces through the whole text. If the first line has one piece, the third piece of the
// second line is number 1 + 2 = 3, counting from 0.
std::size_t ListPane::PieceOf(TextPosition position) const {
    return list_.FirstPieceOf(position.line) +
           quillfen::PieceOfOffset(list_.Line(position.line), position.offset);
}

int ListPane::IndexInPiece(const Piece& piece, std::size_t offset) const {
    const std::string_view text = list_.Line(piece.line);
    // An offset outside the piece is brought to its nearer end, so the index always fits the
    // piece's text.
    const std::size_t bytes = std::clamp(offset, piece.start, piece.end) - piece.start;
    return static_cast<int>(quillfen::Utf16Units(text.substr(piece.start, bytes)));
}

// The way back from IndexInPiece(), reading each character's length from its first byte. The text
// must be valid UTF-8 and the piece must start on a character.
std::size_t ListPane::OffsetOfIndex(const Piece& piece, int index) const {
    const std::string_view text = list_.Line(piece.line);
    std::size_t at = piece.start;
    for (int units = 0; units < index && at < piece.end;) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Four bytes in UTF-8 are two units in UTF-16. For an "a" and an emoji, index 2 falls
        // inside the pair, and the walk ends after the emoji, at byte 5, never within a character.
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return std::min(at, piece.end);
}

// Moves on to the first row of the next piece after a piece's last row. Nothing is returned at the
// end of the text.
std::optional<ListPane::Row> ListPane::NextRow(Row row) const {
    if (row.row + 1 < LayOut(row.piece)->layout->lineCount()) {
        return Row{row.piece, row.row + 1};
    }
    if (row.piece + 1 < list_.PieceTotal()) {
        return Row{row.piece + 1, 0};
    }
    return std::nullopt;
}

std::optional<ListPane::Row> ListPane::PreviousRow(Row row) const {
    if (row.row > 0) {
        return Row{row.piece, row.row - 1};
    }
    if (row.piece > 0) {
        // The piece above has to be laid out to learn how many rows it has.
        return Row{row.piece - 1, LayOut(row.piece - 1)->layout->lineCount() - 1};
    }
    return std::nullopt;
}

ListPane::Row ListPane::RowOf(TextPosition position) const {
    const std::size_t overall = PieceOf(position);
    const auto piece = LayOut(overall);
    const QTextLine row = piece->layout->lineForTextPosition(IndexInPiece(*piece, position.offset));
    return {overall, row.isValid() ? row.lineNumber() : 0};
}

// Calls `visit` with each piece from the top one down and the y of its top in the viewport, until
// it returns true, the text ends or, unless `past_the_view` is set, the view does.
template <typename Visit>
void ListPane::ForEachShownPiece(Visit&& visit, bool past_the_view) const {
    // The view may start in the middle of a piece. With rows of 20 and the third row at the top,
    // the piece begins at -40.
    qreal y = TopMargin() - LayOut(top_.piece)->layout->lineAt(top_.row).y();
    for (std::size_t overall = top_.piece; past_the_view || y < viewport()->height(); ++overall) {
        const auto piece = LayOut(overall);
        const bool last = overall + 1 >= list_.PieceTotal();
        if (visit(overall, *piece, y, last) || last) {
            return;
        }
        y += piece->height;
    }
}

// Empty for a piece above the top one and for one that starts below the view.
std::optional<qreal> ListPane::PieceTop(std::size_t overall_piece) const {
    std::optional<qreal> top;
    if (overall_piece >= top_.piece) {
        ForEachShownPiece([&](std::size_t overall, const Piece&, qreal y, bool) {
            if (overall == overall_piece) {
                top = y;
            }
            return top.has_value();
        });
    }
    return top;
}

ListPane::Row ListPane::LastTopRow() const {
    // The view never scrolls past the end: the last row is at most at its
    // bottom, as in a text box.
    const std::size_t last_piece = list_.PieceTotal() - 1;
    Row top{last_piece, LayOut(last_piece)->layout->lineCount() - 1};
    // Goes back one row less than the view holds, as the last row is itself shown. With 12 rows
    // and 5 in view, the top is at most row 7, counting from 0. A shorter text stops at its first
    // row.
    for (int shown = 1; shown < RowsInView(); ++shown) {
        const auto previous = PreviousRow(top);
        if (!previous) {
            break;
        }
        top = *previous;
    }
    return top;
}

// Brings the top row back into the text after an edit, a scroll or a change of size, and returns
// the last row allowed at the top, which UpdateScrollBar() needs for its range.
ListPane::Row ListPane::ClampTop() {
    // The piece is corrected first, because the check of its rows lays it out and needs one that
    // exists.
    top_.piece = std::min(top_.piece, list_.PieceTotal() - 1);
    // An edit may have left the top piece with fewer rows.
    if (top_.row >= LayOut(top_.piece)->layout->lineCount()) {
        top_.row = 0;
    }
    const Row last = LastTopRow();
    if (top_.piece > last.piece || (top_.piece == last.piece && top_.row > last.row)) {
        top_ = last;
    }
    return last;
}

// Any existing row will do: UpdateScrollBar() brings it back if it is too far down.
void ListPane::ScrollToRow(Row row) {
    top_ = row;
    UpdateScrollBar();
    viewport()->update();
}

// Positive is down. At either end of the text the steps left over do nothing.
void ListPane::ScrollByRows(int rows) {
    Row row = top_;
    for (; rows > 0; --rows) {
        if (const auto next = NextRow(row)) {
            row = *next;
        }
    }
    for (; rows < 0; ++rows) {
        if (const auto previous = PreviousRow(row)) {
            row = *previous;
        }
    }
    ScrollToRow(row);
}

// Scrolls no further than needed: a caret above the view becomes the top row, one below it the
// bottom row, and otherwise nothing moves.
void ListPane::EnsureCaretVisible() {
    const Row caret = RowOf(caret_);
    const auto before = [](Row a, Row b) {
        return a.piece < b.piece || (a.piece == b.piece && a.row < b.row);
    };
    if (before(caret, top_)) {
        ScrollToRow(caret);
        return;
    }
    Row last = top_;
    for (int shown = 1; shown < RowsInView(); ++shown) {
        const auto next = NextRow(last);
        if (!next) {
            break;
        }
        last = *next;
    }
    if (!before(last, caret)) {
        return;
    }
    // With 5 rows in view and row 3 at the top, the last shown is row 7. A caret on row 9 then
    // makes row 5 the top.
    Row top = caret;
    for (int shown = 1; shown < RowsInView(); ++shown) {
        if (const auto previous = PreviousRow(top)) {
            top = *previous;
        }
    }
    ScrollToRow(top);
}

void ListPane::UpdateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const Row last = ClampTop();
    // Setting the bar would otherwise come back through scrollContentsBy(), which knows only
    // pieces, not the row within one.
    const QSignalBlocker quiet(bar);
    // The bar counts pieces, not rows, since counting the rows would mean laying out the whole
    // text.
    bar->setRange(0, static_cast<int>(std::min<std::size_t>(last.piece, INT_MAX)));
    bar->setPageStep(RowsInView());
    bar->setSingleStep(1);
    bar->setValue(static_cast<int>(top_.piece));
}

void ListPane::scrollContentsBy(int, int) {
    const auto value = static_cast<std::size_t>(verticalScrollBar()->value());
    // The bar can't tell rows of one piece apart, so a view already in that piece keeps its row
    // instead of jumping to the piece's start.
    if (value != top_.piece) {
        top_ = {value, 0};
        ClampTop();
    }
    viewport()->update();
}

void ListPane::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    const TextPosition selection_start = SelectionStart();
    const TextPosition selection_end = SelectionEnd();
    const std::size_t caret_piece = PieceOf(caret_);
    ForEachShownPiece([&](std::size_t overall, const Piece& piece, qreal y, bool) {
        // Painted before the text, over the full width of the view, margins included.
        if (const auto tint = tints_.find(piece.line); tint != tints_.end()) {
            painter.fillRect(QRectF(0, y, viewport()->width(), piece.height), tint->second);
        }
        QList<QTextLayout::FormatRange> selections;
        const TextPosition piece_start{piece.line, piece.start};
        const TextPosition piece_end{piece.line, piece.end};
        // A selection can run over many pieces, and each paints its own share. If it starts at
        // index 40 of a piece of 100 and goes on into the next, the share here is 40 to 100.
        if (HasSelection() && selection_start <= piece_end && piece_start <= selection_end) {
            const int from =
                selection_start <= piece_start ? 0 : IndexInPiece(piece, selection_start.offset);
            const int to = piece_end <= selection_end ? static_cast<int>(piece.text.size())
                                                      : IndexInPiece(piece, selection_end.offset);
            QTextLayout::FormatRange range;
            range.start = from;
            range.length = to - from;
            range.format.setBackground(colours.brush(QPalette::Highlight));
            range.format.setForeground(colours.brush(QPalette::HighlightedText));
            selections << range;
        }
        painter.setPen(colours.color(QPalette::Text));
        piece.layout->draw(&painter, QPointF(kPaneMargin, y), selections, event->rect());
        if (overall == caret_piece && hasFocus() && caret_shown_) {
            // The cursor's place within the text under way is added, so the caret moves inside
            // that text; with none under way it is 0.
            piece.layout->drawCursor(&painter, QPointF(kPaneMargin, y),
                                     IndexInPiece(piece, caret_.offset) + preedit_cursor_, 1);
        }
        return false;
    });
}

void ListPane::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Another width wraps the piece differently, so the old row number may mean other text or no
    // row at all. The piece stays at the top.
    top_.row = 0;
    UpdateScrollBar();
}

// In viewport coordinates, and null when the piece isn't among those shown. A long piece that is
// partly shown can still give a rectangle above or below the view.
QRect ListPane::CharacterRect(TextPosition position) const {
    const std::size_t overall = PieceOf(position);
    const std::optional<qreal> top = PieceTop(overall);
    if (!top) {
        return {};
    }
    const auto piece = LayOut(overall);
    const int index = IndexInPiece(*piece, position.offset);
    const QTextLine row = piece->layout->lineForTextPosition(index);
    if (!row.isValid()) {
        return {};
    }
    const qreal x = row.cursorToX(index);
    // In right-to-left text the next place is to the left: from 30 to 22 gives a left edge of 22
    // and a width of 8. At the end of the piece there is no next character and the width is 1.
    const qreal next = index < piece->text.size() ? row.cursorToX(index + 1) : x + 1;
    return QRectF(kPaneMargin + std::min(x, next), *top + row.y(),
                  std::max<qreal>(1, std::abs(next - x)), row.height())
        .toAlignedRect();
}

QRect ListPane::CaretRect() const {
    QRect rect = CharacterRect(caret_);
    if (rect.isNull()) {
        // A caret out of view still gets a place, in the top left corner, as the input method is
        // given this rectangle.
        return QRect(kPaneMargin, kPaneMargin, 1, fontMetrics().height());
    }
    rect.setWidth(1);
    return rect;
}

TextPosition ListPane::PositionAt(QPoint point) const {
    // A point above the text counts as on the first row shown.
    point.setY(std::max(point.y(), TopMargin()));
    TextPosition found;
    // Below the view too: a drag past the bottom selects on.
    ForEachShownPiece(
        [&](std::size_t, const Piece& piece, qreal y, bool last) {
            // The last piece takes every point below it, so a click under the text lands on its
            // last row.
            if (point.y() >= y + piece.height && !last) {
                return false;
            }
            const int count = piece.layout->lineCount();
            int row = 0;
            // Finds the last row that starts at or above the point.
            while (row + 1 < count && point.y() >= y + piece.layout->lineAt(row + 1).y()) {
                ++row;
            }
            const int index = piece.layout->lineAt(row).xToCursor(point.x() - kPaneMargin);
            found = {piece.line, OffsetOfIndex(piece, index)};
            return true;
        },
        true);
    return found;
}

// Unlike PositionAt(), this gives nothing for a point above or below the text. A point on the
// border of two pieces belongs to the lower one, and its x plays no part.
std::optional<std::size_t> ListPane::LineAt(QPoint point) const {
    std::optional<std::size_t> line;
    ForEachShownPiece([&](std::size_t, const Piece& piece, qreal y, bool) {
        if (point.y() >= y && point.y() < y + piece.height) {
            line = piece.line;
        }
        return line.has_value();
    });
    return line;
}
