#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTextLayout>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/pane/pane_history.h"
#include "core/pane/pane_list.h"

class QMenu;
class PrimarySelectionData;

// A pane: an editable text box made for lists of lines, a view over a pane
// list. It lays out only the lines it shows (and a huge line only in the
// pieces it shows), wraps them at its width, scrolls by line, and keeps what
// a user expects of a text box: the caret, selection, editing, undo, the
// clipboard and the primary selection, the context menu, input methods and
// screen readers.
class ListPane : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(bool tabChangesFocus READ tabChangesFocus WRITE setTabChangesFocus)
  public:
    explicit ListPane(QWidget* parent = nullptr);
    ~ListPane() override;

    const quillfen::PaneList& list() const { return list_; }

    // Appends entries (chunks that EntryChunksOf made), each followed by a
    // line end, below what the pane holds; one step that undo takes back.
    void AppendLines(quillfen::LineChunks entries);
    // Replaces everything by entries (chunks that EntryChunksOf made), each
    // followed by a line end; forgets the undo history.
    void ReplaceLines(quillfen::LineChunks entries);
    void setPlainText(const QString& text);
    QString toPlainText() const;
    void clear() { setPlainText({}); }

    // A read-only pane takes no edit from anyone: keys, input methods, the
    // clipboard, drops, undo, screen readers. It still scrolls, selects and
    // copies. Setting it puts the text under way in first.
    bool isReadOnly() const { return read_only_; }
    void setReadOnly(bool read_only);

    bool tabChangesFocus() const { return tab_changes_focus_; }
    void setTabChangesFocus(bool changes) { tab_changes_focus_ = changes; }

    // Gives lines a background; replaces the tints given before.
    void SetLineTints(std::map<std::size_t, QColor> tints);
    const std::map<std::size_t, QColor>& line_tints() const { return tints_; }
    // Scrolls line `line` into view and selects it whole.
    void SelectLine(std::size_t line);
    // The line at `point` of the viewport, or nothing below the text.
    std::optional<std::size_t> LineAt(QPoint point) const;

    quillfen::TextPosition caret() const { return caret_; }
    quillfen::TextPosition anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    QString SelectedText() const;
    // Moves the caret, keeping the anchor when `select`.
    void SetCaret(quillfen::TextPosition position, bool select = false);
    // Replaces the selection (or nothing, at the caret) by `text`, as typing
    // or pasting would.
    void InsertText(const QString& text, bool typed = false);
    // Replaces the text between two positions, as one undo step (typed text
    // joins the typing before it).
    void ReplaceText(quillfen::TextPosition from, quillfen::TextPosition to, const QString& text,
                     bool typed = false);
    // Puts the input method's text under way in at the caret, as committed:
    // what is read of the pane then holds all that was typed.
    void CommitPreedit();
    // The caret's rectangle in viewport coordinates.
    QRect CaretRect() const;
    // The rectangle of the character at `position`, in viewport coordinates;
    // empty when it is not shown.
    QRect CharacterRect(quillfen::TextPosition position) const;
    // The position nearest `point` of the viewport.
    quillfen::TextPosition PositionAt(QPoint point) const;
    // The text box's context menu for a click at `at` in the viewport; its
    // owner may add to it (see contextMenuAboutToShow).
    QMenu* CreateContextMenu(QWidget* parent, QPoint at = {});

  public slots:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void deleteSelection();

  signals:
    void textChanged();
    // The context menu for a click at `at` in the viewport is about to show.
    void contextMenuAboutToShow(QMenu* menu, QPoint at);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // A piece of a line as laid out at the pane's width.
    struct Piece {
        std::size_t line = 0;
        std::size_t piece = 0;
        std::size_t start = 0;  // byte offsets of the piece in its line
        std::size_t end = 0;
        QString text;
        std::unique_ptr<QTextLayout> layout;
        int height = 0;
    };
    // One visual row: a piece (by overall number) and a row of its layout.
    struct Row {
        std::size_t piece = 0;
        int row = 0;
    };

    // Laying out (pane_layout.cpp).
    std::shared_ptr<const Piece> LayOut(std::size_t overall_piece) const;
    // Calls `visit(overall_piece, piece, top, last)` for each piece from the
    // first shown row down, `top` its top in the viewport, until it returns
    // true, the text ends, or the view is full (unless `past_the_view`).
    template <typename Visit>
    void ForEachShownPiece(Visit&& visit, bool past_the_view = false) const;
    // The top of the piece in the viewport, when it is shown.
    std::optional<qreal> PieceTop(std::size_t overall_piece) const;
    std::size_t PieceOf(quillfen::TextPosition position) const;
    int IndexInPiece(const Piece& piece, std::size_t offset) const;
    std::size_t OffsetOfIndex(const Piece& piece, int index) const;
    int TextWidth() const;
    int TopMargin() const;
    // The rows wholly in view.
    int RowsInView() const;
    std::optional<Row> NextRow(Row row) const;
    std::optional<Row> PreviousRow(Row row) const;
    Row RowOf(quillfen::TextPosition position) const;
    // The lowest the first shown row may be, and the first shown row kept
    // within the text and above it (returning that lowest row).
    Row LastTopRow() const;
    Row ClampTop();
    void EnsureCaretVisible();
    void ScrollToRow(Row row);
    void ScrollByRows(int rows);
    void UpdateScrollBar();

    // Moving (pane_caret.cpp).
    bool MoveByKey(QKeyEvent* event);
    // The caret's place after or before `position` by one character cluster
    // (QTextLayout::SkipCharacters) or one word (SkipWords), as the line's
    // layout has them; from a line's end on to the next line's start, and
    // from a line's start back to the end of the line before.
    quillfen::TextPosition NextCursorPosition(quillfen::TextPosition position,
                                              QTextLayout::CursorMode step) const;
    quillfen::TextPosition PreviousCursorPosition(quillfen::TextPosition position,
                                                  QTextLayout::CursorMode step) const;
    quillfen::TextPosition VerticalMove(quillfen::TextPosition position, int rows);
    // Page Down and Page Up: the view moves a page and the caret keeps its
    // place in it, as in a text box.
    quillfen::TextPosition PageMove(bool down);
    quillfen::TextPosition RowEdge(quillfen::TextPosition position, bool end) const;
    void SelectWordAt(quillfen::TextPosition position);

    // A key got past the input method: no echo of text under way can come
    // (pane_input_method.cpp).
    static void StopAwaitingAnEcho();

    // Editing (pane_editing.cpp).
    bool EditByKey(QKeyEvent* event);
    void DeleteTo(quillfen::TextPosition other);
    void TakeBackOrRedo(bool redo);
    void AfterEdit(quillfen::TextPosition caret);
    void UpdatePrimarySelection();

    // The primary selection offered lazily keeps its text before a change.
    void KeepOfferedPrimarySelection();

    // One change of the text (list_pane.cpp), the only way the text changes.
    // The text under way goes in first; then `range` names what is replaced,
    // or nothing when there is nothing to change; `mutate` changes the text
    // and says where the caret goes. Around it the offered primary selection
    // keeps its text, screen readers hear the change, and the view follows.
    struct EditRange {
        quillfen::TextPosition from;
        quillfen::TextPosition to;
        // Told as only what differs: a step of undo replaces whole lines.
        bool only_what_differs = false;
    };
    void Edit(const std::function<std::optional<EditRange>()>& range,
              const std::function<quillfen::TextPosition()>& mutate);
    // From the start of line `first` to that of `first + count`, or the end.
    EditRange LinesRange(std::size_t first, std::size_t count) const;
    // The whole text replaced by what `fill` puts in the emptied list, with no
    // history: a new start.
    void ReplaceAll(const std::function<void()>& fill);

    // Telling screen readers (pane_screen_reader.cpp). A change is begun
    // before the text changes, with the range that goes, and ended after.
    struct TextChange {
        bool told = false;  // whether any reader listens
        std::size_t start = 0;
        std::size_t kept_after = 0;  // UTF-16 units after the change, kept
        QString removed;
        bool only_what_differs = false;
    };
    TextChange BeginTextChange(const EditRange& range);
    void EndTextChange(const TextChange& change);
    void TellScreenReadersOfSelection();
    QString BoundedText(std::size_t from_units, std::size_t to_units) const;

    quillfen::TextPosition SelectionStart() const { return std::min(caret_, anchor_); }
    quillfen::TextPosition SelectionEnd() const { return std::max(caret_, anchor_); }
    void CaretMoved();

    quillfen::PaneList list_;
    quillfen::PaneHistory history_;
    quillfen::TextPosition caret_;
    quillfen::TextPosition anchor_;
    // The primary selection this pane offers, while the clipboard keeps it.
    QPointer<PrimarySelectionData> offered_primary_;
    // The selection screen readers were last told of, in UTF-16 offsets.
    std::pair<int, int> told_selection_{0, 0};
    // The x the caret keeps while moving up and down.
    std::optional<int> wanted_x_;
    // The first row shown.
    Row top_;
    bool tab_changes_focus_ = false;
    bool read_only_ = false;
    std::map<std::size_t, QColor> tints_;
    QBasicTimer blink_;
    bool caret_shown_ = true;
    // Mouse: a left button held to select, and when the last double click was.
    bool selecting_ = false;
    QBasicTimer triple_click_;
    QPoint triple_click_point_;
    // The input method's text under way, shown at the caret.
    QString preedit_;
    QList<QTextLayout::FormatRange> preedit_formats_;
    int preedit_cursor_ = 0;
    // Layouts of the pieces shown lately, for the text as it was at
    // `layouts_version_` and the width `layouts_width_`.
    mutable std::map<std::size_t, std::shared_ptr<const Piece>> layouts_;
    mutable std::uint64_t layouts_version_ = ~std::uint64_t{0};
    mutable int layouts_width_ = -1;
};
