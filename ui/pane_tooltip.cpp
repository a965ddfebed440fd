#include "ui/pane_tooltip.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

PaneToolTip::PaneToolTip(QPlainTextEdit* pane)
    : QObject(pane), pane_(pane), description_(pane->toolTip()) {
    connect(pane->document(), &QTextDocument::contentsChanged, this, &PaneToolTip::Update);
    Update();
}

PaneToolTip* PaneToolTip::Of(const QPlainTextEdit& pane) {
    return pane.findChild<PaneToolTip*>(QString(), Qt::FindDirectChildrenOnly);
}

void PaneToolTip::SetNote(const QString& note) {
    note_ = note;
    shown_entries_ = -1;
    Update();
}

void PaneToolTip::Update() {
    // Every block is an entry but the empty one after a last line end; this
    // stays cheap for a million lines, since the document keeps its count.
    const QTextDocument& document = *pane_->document();
    const int entries = document.blockCount() - (document.lastBlock().length() <= 1 ? 1 : 0);
    if (entries == shown_entries_) {
        return;
    }
    shown_entries_ = entries;
    QString text = description_ + QStringLiteral("\n항목 %1줄").arg(entries);
    if (!note_.isEmpty()) {
        text += QStringLiteral("\n") + note_;
    }
    pane_->setToolTip(text);
}
