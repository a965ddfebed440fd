/*
 * Measures text in terminal columns and rewraps help text by that measure. WrapToColumns finds
 * each line's hanging indent, joins the continuation lines below it, and sends only what is still
 * too wide to Wrapped. No state is kept between calls.
 */
#include "app/terminal_columns.h"

#include <unicode/uchar.h>

#include <QStringList>

namespace {

int ColumnsOf(char32_t character) {
    // Tested before the width, which would count a mark as one column or two.
    if (u_getCombiningClass(static_cast<UChar32>(character)) != 0 ||
        u_charType(static_cast<UChar32>(character)) == U_NON_SPACING_MARK) {
        return 0;
    }
    const auto width =
        u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// Where the text after the first gap of two spaces starts, past the line's own
// indent; the line's indent when there is no such gap.
qsizetype HangingIndent(const QString& line) {
    qsizetype at = 0;
    while (at < line.size() && line[at] == u' ') {
        ++at;
    }
    // The search starts past the indent, whose own spaces would pass for the gap. "  -h  Help"
    // gives at 2, gap 4 and text 6.
    const qsizetype gap = line.indexOf(QStringLiteral("  "), at);
    if (gap < 0) {
        return at;
    }
    qsizetype text = gap;
    while (text < line.size() && line[text] == u' ') {
        ++text;
    }
    return text < line.size() ? text : at;
}

bool IsContinuationOf(const QString& next, qsizetype indent) {
    // The size test comes first, as it makes next[indent] valid. A line indented deeper, or one
    // starting with a dash, begins an entry of its own.
    return next.size() > indent && next.left(indent).trimmed().isEmpty() && next[indent] != u' ' &&
           !next.trimmed().startsWith(u'-');
}

QStringList Wrapped(const QString& line, qsizetype indent, int columns) {
    QStringList lines;
    const QString padding(indent, u' ');
    // The part before the indent is kept whole, since splitting it into words would close up its
    // gap.
    QString current = line.left(indent);
    int width = TerminalColumns(current);
    bool first_word = true;
    for (const QString& word : line.mid(indent).split(u' ', Qt::SkipEmptyParts)) {
        const int word_width = TerminalColumns(word);
        // The 1 is the space before the word. A first word is never moved down, so one wider than
        // `columns` overflows on its own line instead of leaving an empty one.
        if (!first_word && width + 1 + word_width > columns) {
            lines << current;
            current = padding;
            width = static_cast<int>(indent);
            first_word = true;
        }
        if (!first_word) {
            current += u' ';
            ++width;
        }
        current += word;
        width += word_width;
        first_word = false;
    }
    lines << current;
    return lines;
}

}  // namespace

int TerminalColumns(const QString& text) {
    int columns = 0;
    for (const char32_t character : text.toUcs4()) {
        columns += ColumnsOf(character);
    }
    return columns;
}

QString WrapToColumns(const QString& text, int columns) {
    const QStringList lines = text.split(u'\n');
    QStringList out;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QString line = lines[k];
        const qsizetype indent = HangingIndent(line);
        // Without indent > 0, plain paragraphs would swallow the lines after them, as an indent of
        // 0 matches nearly any text.
        while (k + 1 < lines.size() && indent > 0 && IsContinuationOf(lines[k + 1], indent)) {
            line += u' ' + lines[k + 1].mid(indent);
            ++k;
        }
        if (TerminalColumns(line) <= columns) {
            out << line;
        } else {
            out << Wrapped(line, indent, columns);
        }
    }
    return out.join(u'\n');
}
