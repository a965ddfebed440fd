#include "ui/pane/pane_accessible.h"

#include <QTextBoundaryFinder>

#include "ui/pane/list_pane.h"

using quillfen::TextPosition;

namespace {

QAccessibleInterface* PaneFactory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("ListPane") && object != nullptr && object->isWidgetType()) {
        return new PaneAccessible(static_cast<ListPane*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallPaneAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(PaneFactory);
        return true;
    }();
    (void)installed;
}

PaneAccessible::PaneAccessible(ListPane* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

ListPane* PaneAccessible::pane() const {
    return static_cast<ListPane*>(widget());
}

QString PaneAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return pane()->toPlainText();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State PaneAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void* PaneAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

void PaneAccessible::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    if (index == 0 && pane()->HasSelection()) {
        const auto& list = pane()->list();
        const TextPosition caret = pane()->caret();
        const TextPosition anchor = pane()->anchor();
        const TextPosition from = std::min(caret, anchor);
        const TextPosition to = std::max(caret, anchor);
        *start = static_cast<int>(list.Utf16Offset(from));
        *end = static_cast<int>(list.Utf16Offset(to));
    }
}

int PaneAccessible::selectionCount() const {
    return pane()->HasSelection() ? 1 : 0;
}

void PaneAccessible::addSelection(int start, int end) {
    setSelection(0, start, end);
}

void PaneAccessible::removeSelection(int index) {
    if (index == 0) {
        pane()->SetCaret(pane()->caret());
    }
}

void PaneAccessible::setSelection(int index, int start, int end) {
    if (index != 0) {
        return;
    }
    const auto& list = pane()->list();
    pane()->SetCaret(list.PositionAtUtf16(static_cast<std::size_t>(std::max(start, 0))));
    pane()->SetCaret(list.PositionAtUtf16(static_cast<std::size_t>(std::max(end, 0))), true);
}

int PaneAccessible::cursorPosition() const {
    return static_cast<int>(pane()->list().Utf16Offset(pane()->caret()));
}

void PaneAccessible::setCursorPosition(int position) {
    pane()->SetCaret(
        pane()->list().PositionAtUtf16(static_cast<std::size_t>(std::max(position, 0))));
}

QString PaneAccessible::text(int start, int end) const {
    const auto& list = pane()->list();
    return QString::fromStdString(
        list.Text(list.PositionAtUtf16(static_cast<std::size_t>(std::max(start, 0))),
                  list.PositionAtUtf16(static_cast<std::size_t>(std::max(end, 0)))));
}

QString PaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                     int* end) const {
    const auto& list = pane()->list();
    const int count = characterCount();
    offset = std::clamp(offset, 0, count);
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = count;
        return text(0, count);
    }
    const TextPosition position = list.PositionAtUtf16(static_cast<std::size_t>(offset));
    const int line_start = static_cast<int>(list.Utf16Offset({position.line, 0}));
    QString line = QString::fromStdString(std::string(list.Line(position.line)));
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
        type == QAccessible::SentenceBoundary) {
        *start = line_start;
        *end = line_start + static_cast<int>(line.size());
        return line;
    }
    const auto finder_type = type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                               : QTextBoundaryFinder::Grapheme;
    QTextBoundaryFinder finder(finder_type, line);
    const int in_line = offset - line_start;
    finder.setPosition(in_line);
    int from = finder.isAtBoundary() ? in_line : static_cast<int>(finder.toPreviousBoundary());
    finder.setPosition(in_line);
    int to = static_cast<int>(finder.toNextBoundary());
    from = std::max(from, 0);
    to = to < 0 ? static_cast<int>(line.size()) : to;
    *start = line_start + from;
    *end = line_start + to;
    return line.mid(from, to - from);
}

QString PaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
    int at_start = 0;
    int at_end = 0;
    textAtOffset(offset, type, &at_start, &at_end);
    if (at_start == 0) {
        *start = *end = 0;
        return {};
    }
    return textAtOffset(at_start - 1, type, start, end);
}

QString PaneAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                        int* end) const {
    int at_start = 0;
    int at_end = 0;
    textAtOffset(offset, type, &at_start, &at_end);
    const int count = characterCount();
    const int next = at_end < count && at_end == at_start ? at_end + 1 : at_end;
    if (next >= count) {
        *start = *end = count;
        return {};
    }
    // Past a line's end is the line end itself; the next line starts after it.
    const auto& list = pane()->list();
    const TextPosition position = list.PositionAtUtf16(static_cast<std::size_t>(next));
    const int skip =
        position.offset == list.Line(position.line).size() && type == QAccessible::LineBoundary ? 1
                                                                                                : 0;
    return textAtOffset(next + skip, type, start, end);
}

int PaneAccessible::characterCount() const {
    return static_cast<int>(pane()->list().Utf16Length());
}

QRect PaneAccessible::characterRect(int offset) const {
    const QRect rect = pane()->CharacterRect(
        pane()->list().PositionAtUtf16(static_cast<std::size_t>(std::max(offset, 0))));
    if (rect.isNull()) {
        return {};
    }
    return QRect(pane()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int PaneAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = pane()->viewport()->mapFromGlobal(point);
    return static_cast<int>(pane()->list().Utf16Offset(pane()->PositionAt(local)));
}

void PaneAccessible::scrollToSubstring(int start, int end) {
    setSelection(0, start, end);
}

QString PaneAccessible::attributes(int offset, int* start, int* end) const {
    *start = *end = offset;
    return {};
}

void PaneAccessible::deleteText(int start, int end) {
    replaceText(start, end, {});
}

void PaneAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void PaneAccessible::replaceText(int start, int end, const QString& text) {
    const auto& list = pane()->list();
    pane()->ReplaceText(list.PositionAtUtf16(static_cast<std::size_t>(std::max(start, 0))),
                        list.PositionAtUtf16(static_cast<std::size_t>(std::max(end, 0))), text);
}
