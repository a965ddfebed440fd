/*
 * Answers a screen reader's questions about a ListPane and carries out its edits, translating
 * between the reader's int offsets in UTF-16 code units and the list's TextPosition of line and
 * byte offset. Offsets coming in pass through Clamped() and PositionOf(), those going out through
 * ClampedOffset(). No text is kept here: each answer is read afresh from the pane, so an offset
 * told earlier holds only until the text changes. The words before and after an offset are found
 * from the range that textAtOffset() reports, and every edit ends in replaceText().
 * InstallPaneAccessibility() has to run before Qt is first asked for a pane's interface.
 */
#include "ui/pane/pane_accessible.h"

#include <QColor>
#include <QFont>
#include <QLibraryInfo>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QVersionNumber>
#include <climits>
#include <optional>
#include <vector>

#include "ui/pane/list_pane.h"

using quillfen::TextPosition;

namespace {

// Qt tries the class name of an object and then those of its base classes, so a class derived from
// ListPane gets here too. Null tells Qt to go on looking; an interface that is returned belongs to
// Qt from then on.
QAccessibleInterface* PaneFactory(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String("ListPane") && object != nullptr && object->isWidgetType()) {
        return new PaneAccessible(static_cast<ListPane*>(object));
    }
    return nullptr;
}

// A word of a line, as QTextBoundaryFinder finds them: a segment that
// starts an item. Spaces and punctuation between words are none.
struct WordSpan {
    int start = 0;
    int end = 0;
};

// Gives every segment, words or not, and appends one flag for each to `is_word`, which has to come
// in empty for the indexes to match. "ab, c" gives 0-2, 2-3, 3-4 and 4-5, of which the first and
// the last are words. An empty line gives none.
std::vector<WordSpan> SegmentsOf(const QString& line, std::vector<bool>* is_word) {
    std::vector<WordSpan> segments;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    int start = 0;
    // The reasons at a boundary describe the segment that begins there, so they are read before
    // the finder moves on and kept until that segment's end is known.
    bool word = (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) != 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        segments.push_back({start, static_cast<int>(next)});
        is_word->push_back(word);
        start = static_cast<int>(next);
        word = (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) != 0;
    }
    return segments;
}

// A run's attributes as text boxes tell them ("name:value;" each, the names
// those the screen readers' bridge understands), from the pane's font.
QString RunAttributes(const QFont& font, std::optional<QColor> background) {
    // Only the first family is told; value(0) gives an empty string, not a failure, when the font
    // lists none.
    QString family = font.families().value(0);
    // The backslash has to come first: later it would double the backslashes put before the other
    // characters. A family "A;B" becomes "A\;B".
    for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'}) {
        family.replace(special, QStringLiteral("\\") + special);
    }
    QString attributes;
    if (!family.isEmpty()) {
        attributes += QStringLiteral("font-family:\"%1\";").arg(family);
    }
    // A font sized in pixels has a point size of -1, and its size is then left out.
    if (const int size = font.pointSize(); size > 0) {
        attributes += QStringLiteral("font-size:%1pt;").arg(size);
    }
    // Only two weights are told, so anything heavier than Normal, such as Medium, counts as bold.
    attributes += font.weight() > QFont::Normal ? QStringLiteral("font-weight:bold;")
                                                : QStringLiteral("font-weight:normal;");
    attributes += font.style() == QFont::StyleItalic    ? QStringLiteral("font-style:italic;")
                  : font.style() == QFont::StyleOblique ? QStringLiteral("font-style:oblique;")
                                                        : QStringLiteral("font-style:normal;");
    // Text boxes tell a line through the text from Qt 6.7 on.
    static const bool tells_line_through = QLibraryInfo::version() >= QVersionNumber(6, 7);
    // The version is that of the Qt running now, which can differ from the one the program was
    // built with.
    if (tells_line_through) {
        attributes += font.strikeOut() ? QStringLiteral("text-line-through-type:single;")
                                       : QStringLiteral("text-line-through-type:none;");
    }
    attributes += QStringLiteral("text-position:baseline;");
    // Without a background of its own the run leaves the attribute out. A colour's alpha isn't
    // told.
    if (background) {
        attributes += QStringLiteral("background-color:rgb(%1,%2,%3);")
                          .arg(background->red())
                          .arg(background->green())
                          .arg(background->blue());
    }
    attributes += QStringLiteral("text-align:left;");
    return attributes;
}

}  // namespace

void InstallPaneAccessibility() {
    // The initialiser of a static local runs on the first call alone, so further calls don't
    // register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(PaneFactory);
        return true;
    }();
    (void)installed;
}

// The role is the same for a read-only pane; state() tells the difference.
PaneAccessible::PaneAccessible(ListPane* pane)
    : QAccessibleWidget(pane, QAccessible::EditableText) {}

// The cast holds because the constructor takes nothing but a ListPane. widget() is null once the
// pane is destroyed, so the interface has to be valid when its methods are called.
ListPane* PaneAccessible::pane() const {
    return static_cast<ListPane*>(widget());
}

// In a text of 10 units, -1 gives 10, -5 gives 0 and 25 gives 10.
int PaneAccessible::Clamped(int offset) const {
    // -1 stands for the end of the text, as screen readers use it.
    const int count = characterCount();
    return offset == -1 ? count : std::clamp(offset, 0, count);
}

// Clamping comes before the cast, which would turn a negative offset into a huge unsigned one.
TextPosition PaneAccessible::PositionOf(int offset) const {
    return pane()->list().PositionAtUtf16(static_cast<std::size_t>(Clamped(offset)));
}

// The ends are ordered as positions, not as raw offsets: -1 is the smallest number but means the
// end, so RangeOf(3, -1) has to run from 3 to the end of the text.
std::pair<TextPosition, TextPosition> PaneAccessible::RangeOf(int start, int end) const {
    const TextPosition from = PositionOf(start);
    const TextPosition to = PositionOf(end);
    return {std::min(from, to), std::max(from, to)};
}

// The whole text is the pane's value; the name, the description and the rest come from the base
// class.
QString PaneAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return pane()->toPlainText();
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State PaneAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !pane()->isReadOnly();
    state.readOnly = pane()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// Each base has its own place within the object, so the pointer is cast to the interface asked for
// before it becomes a void*. A plain `this` would be read as the wrong base.
void* PaneAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// Both ends are set to 0 first, which is the answer for no selection and for an index other than
// 0. The caret may stand before the anchor, so the two are put in order.
void PaneAccessible::selection(int index, int* start, int* end) const {
    *start = *end = 0;
    if (index == 0 && pane()->HasSelection()) {
        const auto& list = pane()->list();
        const TextPosition caret = pane()->caret();
        const TextPosition anchor = pane()->anchor();
        const TextPosition from = std::min(caret, anchor);
        const TextPosition to = std::max(caret, anchor);
        *start = ClampedOffset(list.Utf16Offset(from));
        *end = ClampedOffset(list.Utf16Offset(to));
    }
}

int PaneAccessible::selectionCount() const {
    return pane()->HasSelection() ? 1 : 0;
}

// A pane has a single selection, so adding one replaces the one it has.
void PaneAccessible::addSelection(int start, int end) {
    setSelection(0, start, end);
}

void PaneAccessible::removeSelection(int index) {
    if (index == 0) {
        // Setting the caret where it already stands, without extending, drops the selection and
        // leaves the caret in place.
        pane()->SetCaret(pane()->caret());
    }
}

void PaneAccessible::setSelection(int index, int start, int end) {
    if (index != 0) {
        return;
    }
    // The first call puts the anchor at `start`, the second extends from it, so their order
    // matters. RangeOf() isn't used, to keep the direction: from 8 to 3 leaves the anchor at 8 and
    // the caret at 3.
    pane()->SetCaret(PositionOf(start));
    pane()->SetCaret(PositionOf(end), true);
}

int PaneAccessible::cursorPosition() const {
    return ClampedOffset(pane()->list().Utf16Offset(pane()->caret()));
}

void PaneAccessible::setCursorPosition(int position) {
    pane()->SetCaret(PositionOf(position));
}

QString PaneAccessible::text(int start, int end) const {
    const auto [from, to] = RangeOf(start, end);
    return QString::fromStdString(pane()->list().Text(from, to));
}

// The returned string is the text from `start` up to, not including, `end`. Types other than whole
// text, line, paragraph, sentence and word are answered as a character, meaning a grapheme
// cluster.
QString PaneAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                     int* end) const {
    const auto& list = pane()->list();
    const int count = characterCount();
    offset = Clamped(offset);
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = count;
        return text(0, count);
    }
    const TextPosition position = list.PositionAtUtf16(static_cast<std::size_t>(offset));
    const std::string_view bytes = list.Line(position.line);
    // Paragraphs and sentences are answered with the whole line, without its line end. In
    // "ab\ncd", offset 4 gives "cd" with 3 and 5; offset 2, the line end, still belongs to "ab"
    // and gives 0 and 2.
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
        type == QAccessible::SentenceBoundary) {
        const std::size_t line_start = list.Utf16Offset({position.line, 0});
        *start = ClampedOffset(line_start);
        *end = ClampedOffset(line_start + quillfen::Utf16Units(bytes));
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    // Characters and words are looked for in the piece of the line that is
    // shown around the offset: a few hundred bytes, even of a huge line.
    const std::size_t piece = quillfen::PieceOfOffset(bytes, position.offset);
    const std::size_t piece_from = quillfen::PieceStart(bytes, piece);
    // The last piece has no next one to end at, so it runs to the end of the line.
    const std::size_t piece_to = piece + 1 < quillfen::PieceCount(bytes)
                                     ? quillfen::PieceStart(bytes, piece + 1)
                                     : bytes.size();
    const QString shown =
        QString::fromUtf8(bytes.data() + piece_from, static_cast<qsizetype>(piece_to - piece_from));
    const std::size_t shown_start = list.Utf16Offset({position.line, piece_from});
    // From an offset in the whole text to an index in the piece: offset 530 in a piece that starts
    // at 500 gives 30. The cap keeps the index within the string, as the finder and the text
    // cursor need.
    const int in_shown = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(offset) - shown_start, shown.size()));
    if (type == QAccessible::WordBoundary) {
        return WordAt(shown, shown_start, in_shown, start, end);
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown);
    finder.setPosition(in_shown);
    // An offset inside a cluster is taken back to its start. For an emoji of two units at 4 and 5,
    // offset 5 gives 4 to 6.
    int from = finder.isAtBoundary() ? in_shown : static_cast<int>(finder.toPreviousBoundary());
    // toPreviousBoundary() may have moved the finder, so the end is looked for from the offset
    // again.
    finder.setPosition(in_shown);
    int to = static_cast<int>(finder.toNextBoundary());
    from = std::max(from, 0);
    // At the end of the piece there is no next boundary and the finder gives -1; the result is
    // then empty, with `start` equal to `end`.
    to = to < 0 ? static_cast<int>(shown.size()) : to;
    *start = ClampedOffset(shown_start + static_cast<std::size_t>(from));
    *end = ClampedOffset(shown_start + static_cast<std::size_t>(to));
    return shown.mid(from, to - from);
}

// `in_line` has to lie within `line`, and `line_start` is where `line` begins in the whole text;
// it turns the found range back into offsets the reader knows.
QString PaneAccessible::WordAt(const QString& line, std::size_t line_start, int in_line, int* start,
                               int* end) const {
    // The word a text box tells: Qt's own rule, on the piece's text, which
    // counts punctuation as a word of its own and, at a space, gives the
    // word before it.
    QTextDocument document(line);
    // Qt's helper works on a text cursor, so the piece is put in a document of its own, where
    // cursor positions equal indexes in the string.
    QTextCursor cursor(&document);
    cursor.setPosition(in_line);
    const auto [from, to] =
        QAccessible::qAccessibleTextBoundaryHelper(cursor, QAccessible::WordBoundary);
    *start = ClampedOffset(line_start + static_cast<std::size_t>(from));
    *end = ClampedOffset(line_start + static_cast<std::size_t>(to));
    return line.mid(from, to - from);
}

// `offset` must already be within the text, as it is cast without Clamped(); the callers pass ends
// that textAtOffset() gave. In "one two", forward from 3 finds "two" at 4 to 7, and backward from
// 4 finds "one" at 0 to 3. When no word is found the result is empty, with both ends at the end of
// the text or at 0.
QString PaneAccessible::NeighbourWord(int offset, bool forward, int* start, int* end) const {
    // Line by line from the offset's, for a few lines at most: a reader
    // asking for the next word past a thousand blank lines hears nothing.
    constexpr std::size_t kLinesLookedAt = 1000;
    const auto& list = pane()->list();
    const TextPosition position = list.PositionAtUtf16(static_cast<std::size_t>(offset));
    for (std::size_t step = 0; step < kLinesLookedAt; ++step) {
        if (!forward && step > position.line) {
            break;
        }
        const std::size_t number = forward ? position.line + step : position.line - step;
        if (number >= list.LineCount()) {
            break;
        }
        const QString line = QString::fromStdString(std::string(list.Line(number)));
        const std::size_t line_start = list.Utf16Offset({number, 0});
        std::vector<bool> is_word;
        const std::vector<WordSpan> segments = SegmentsOf(line, &is_word);
        for (std::size_t k = 0; k < segments.size(); ++k) {
            // Going back, the segments are taken from last to first, so that the first match is
            // the nearest word.
            const std::size_t index = forward ? k : segments.size() - 1 - k;
            const int word_start =
                ClampedOffset(line_start + static_cast<std::size_t>(segments[index].start));
            const int word_end =
                ClampedOffset(line_start + static_cast<std::size_t>(segments[index].end));
            // Comparing with the offset matters on the line where the search starts; on the lines
            // after or before it, every word is on the right side.
            if (is_word[index] && (forward ? word_start >= offset : word_end <= offset)) {
                *start = word_start;
                *end = word_end;
                return line.mid(segments[index].start, segments[index].end - segments[index].start);
            }
        }
    }
    *start = *end = forward ? characterCount() : 0;
    return {};
}

// textAtOffset() is called for its range alone. Words go to NeighbourWord(), which passes over
// spaces and punctuation; other units are the one holding the place just before. In "ab\ncd", the
// line at offset 4 starts at 3, and offset 2 then gives "ab".
QString PaneAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
    int at_start = 0;
    int at_end = 0;
    textAtOffset(offset, type, &at_start, &at_end);
    if (type == QAccessible::WordBoundary) {
        return NeighbourWord(at_start, false, start, end);
    }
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
    if (type == QAccessible::WordBoundary) {
        return NeighbourWord(at_end, true, start, end);
    }
    const int count = characterCount();
    // An empty unit would be found again from its own end, so the search moves on by one. In
    // "ab\ncd", the character at offset 2 is empty, from 2 to 2; the search goes on at 3 and gives
    // "c".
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
    // The interface counts in int; a text past it is told as long as that.
    return ClampedOffset(pane()->list().Utf16Length());
}

QRect PaneAccessible::characterRect(int offset) const {
    const QRect rect = pane()->CharacterRect(PositionOf(offset));
    // Mapping would give even a null rectangle a place on the screen, so it is returned without
    // one.
    if (rect.isNull()) {
        return {};
    }
    return QRect(pane()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

// The point is in screen coordinates, the reverse of characterRect().
int PaneAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = pane()->viewport()->mapFromGlobal(point);
    return ClampedOffset(pane()->list().Utf16Offset(pane()->PositionAt(local)));
}

// This goes through the selection, so it replaces the one the pane had and leaves the caret at
// `end`.
void PaneAccessible::scrollToSubstring(int start, int end) {
    setSelection(0, start, end);
}

QString PaneAccessible::attributes(int offset, int* start, int* end) const {
    // Screen readers split a line into the runs told here and read each run;
    // a pane has one style, so a run is a whole line (with its background
    // when it has its own) or the line end after it, as a text box tells it.
    const int count = characterCount();
    // -2 asks for the caret. It is resolved first because the caret may stand at the end of the
    // text, which the next step takes back to the last character.
    if (offset == -2) {
        offset = cursorPosition();
    }
    if (offset == -1 || offset == count) {
        offset = count - 1;
    }
    // An empty text ends here as well: its count is 0, so the step above made the offset -1.
    if (offset < 0 || offset > count) {
        *start = *end = -1;
        return {};
    }
    const auto& list = pane()->list();
    const TextPosition position = list.PositionAtUtf16(static_cast<std::size_t>(offset));
    const std::size_t line_start = list.Utf16Offset({position.line, 0});
    const std::size_t line_end = line_start + quillfen::Utf16Units(list.Line(position.line));
    // In "ab\ncd", offset 1 gives the run from 0 to 2, and offset 2 gives the line end alone, from
    // 2 to 3, without the line's background.
    if (static_cast<std::size_t>(offset) < line_end) {
        *start = ClampedOffset(line_start);
        *end = ClampedOffset(line_end);
        const auto tint = pane()->line_tints().find(position.line);
        return RunAttributes(pane()->font(), tint != pane()->line_tints().end()
                                                 ? std::optional<QColor>(tint->second)
                                                 : std::nullopt);
    }
    *start = ClampedOffset(line_end);
    *end = ClampedOffset(line_end + 1);
    return RunAttributes(pane()->font(), std::nullopt);
}

void PaneAccessible::deleteText(int start, int end) {
    replaceText(start, end, {});
}

// An insertion replaces the empty range at `offset`; -1 therefore appends to the text.
void PaneAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

// RangeOf() accepts the two ends in either order, so deletions and replacements needn't sort them.
void PaneAccessible::replaceText(int start, int end, const QString& text) {
    const auto [from, to] = RangeOf(start, end);
    pane()->ReplaceText(from, to, text);
}

// The limit is applied before the cast, since a larger value wouldn't fit an int: 3000000000 gives
// 2147483647 instead of a negative offset.
int ClampedOffset(std::size_t offset) {
    return static_cast<int>(std::min<std::size_t>(offset, INT_MAX));
}
