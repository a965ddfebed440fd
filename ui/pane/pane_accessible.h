#pragma once

#include <QAccessibleWidget>
#include <cstddef>
#include <utility>

#include "core/pane/pane_list.h"

class ListPane;

// What a screen reader sees of a pane: an editable, multi-line text with its
// characters by offset (UTF-16 code units over the whole text, a line end
// counting one), the caret, the selection and the characters' places.
class PaneAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
  public:
    explicit PaneAccessible(ListPane* pane);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int start, int end, const QString& text) override;

  private:
    ListPane* pane() const;
    // An offset from a screen reader, -1 (the end) and any out of the text
    // brought into it.
    int Clamped(int offset) const;
    quillfen::TextPosition PositionOf(int offset) const;
    // The range between two offsets, in order, whichever way they came.
    std::pair<quillfen::TextPosition, quillfen::TextPosition> RangeOf(int start, int end) const;
    QString WordAt(const QString& line, std::size_t line_start, int in_line, int* start,
                   int* end) const;
    // The first word that starts at or after `offset` (forward), or the last
    // one that ends at or before it.
    QString NeighbourWord(int offset, bool forward, int* start, int* end) const;
};

// A text offset as the interface counts it, in int: past INT_MAX, INT_MAX.
int ClampedOffset(std::size_t offset);

// Lets screen readers find PaneAccessible for every pane; once is enough.
void InstallPaneAccessibility();
