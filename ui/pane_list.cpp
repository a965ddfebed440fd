#include "ui/pane_list.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "core/line_splitting.h"

namespace {

constexpr std::size_t kFirstPieceBytes = std::size_t{32} << 10;
constexpr std::size_t kSmallestPieceBytes = std::size_t{8} << 10;
constexpr std::size_t kLargestPieceBytes = std::size_t{1} << 20;
// How long one piece may keep the window from repainting.
constexpr double kPieceNanoseconds = 40e6;

// The size of the next piece, from the bytes the last one had and the time it
// took; it at most doubles, so that one quick piece cannot make the next slow.
std::size_t NextPieceBytes(std::size_t bytes, qint64 nanoseconds) {
    const double per_byte = static_cast<double>(std::max<qint64>(nanoseconds, 1)) /
                            static_cast<double>(std::max<std::size_t>(bytes, 1));
    const auto fitting = static_cast<std::size_t>(kPieceNanoseconds / per_byte);
    const std::size_t largest =
        std::max(kSmallestPieceBytes, std::min(kLargestPieceBytes, 2 * bytes));
    return std::clamp(fitting, kSmallestPieceBytes, largest);
}

// Joins lines [begin, end) into one text, each followed by a line end.
std::string JoinEntries(std::span<const std::string_view> lines, std::size_t begin,
                        std::size_t end) {
    std::size_t size = 0;
    for (std::size_t i = begin; i < end; ++i) {
        size += lines[i].size() + 1;
    }
    std::string text;
    text.reserve(size);
    for (std::size_t i = begin; i < end; ++i) {
        text += lines[i];
        text += '\n';
    }
    return text;
}

// Keeps a document's undo history off for as long as it lives, also when the
// work it covers ends early.
class UndoSuspended {
  public:
    explicit UndoSuspended(QTextDocument& document)
        : document_(document), was_enabled_(document.isUndoRedoEnabled()) {
        document_.setUndoRedoEnabled(false);
    }
    ~UndoSuspended() { document_.setUndoRedoEnabled(was_enabled_); }
    UndoSuspended(const UndoSuspended&) = delete;
    UndoSuspended& operator=(const UndoSuspended&) = delete;

  private:
    QTextDocument& document_;
    bool was_enabled_;
};

bool EndsWithLineEnd(const QTextDocument& document) {
    // The last block is empty exactly when the text is empty or ends with a
    // line end.
    return document.lastBlock().length() <= 1;
}

}  // namespace

quillfen::LineList ReadPaneLines(const QPlainTextEdit& pane) {
    // toRawText keeps every character as it is (toPlainText would turn
    // non-breaking spaces into spaces); blocks end in U+2029 and soft breaks
    // are U+2028, both line ends here.
    QString text = pane.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return quillfen::SplitLines(text.toStdString());
}

void AppendPaneLines(QPlainTextEdit& pane, std::span<const std::string_view> lines,
                     const quillfen::ProgressCallback& progress) {
    QTextDocument& document = *pane.document();
    // A million entries must not be kept a second time in the undo history.
    const UndoSuspended undo_suspended(document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    if (!lines.empty() && !EndsWithLineEnd(document)) {
        cursor.insertText(QStringLiteral("\n"));
    }
    // Each piece is sized from how long the last one took, so that the
    // window gets to repaint about as often on a slow machine as on a fast one.
    std::size_t piece_bytes = kFirstPieceBytes;
    QElapsedTimer clock;
    std::size_t begin = 0;
    while (begin < lines.size()) {
        std::size_t end = begin;
        std::size_t bytes = 0;
        while (end < lines.size() && (end == begin || bytes + lines[end].size() < piece_bytes)) {
            bytes += lines[end].size() + 1;
            ++end;
        }
        clock.start();
        const std::string piece = JoinEntries(lines, begin, end);
        cursor.insertText(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
        piece_bytes = NextPieceBytes(bytes, clock.nsecsElapsed());
        begin = end;
        if (progress) {
            progress(static_cast<double>(begin) / static_cast<double>(lines.size()));
        }
    }
}

void ReplacePaneLines(QPlainTextEdit& pane, std::span<const std::string_view> lines,
                      const quillfen::ProgressCallback& progress) {
    pane.clear();
    AppendPaneLines(pane, lines, progress);
}
