/*
 * Rewrites a pane's tooltip when a note is set or a text change alters the number of entries.
 */
#include "ui/pane_tooltip.h"

#include <QCoreApplication>

#include "ui/pane/list_pane.h"

// The description is read before the first Update() overwrites the tooltip. Being a direct child
// of the pane is what lets Of() find this object.
PaneToolTip::PaneToolTip(ListPane* pane)
    : QObject(pane), pane_(pane), description_(pane->toolTip()) {
    connect(pane, &ListPane::textChanged, this, &PaneToolTip::Update);
    Update();
}

PaneToolTip* PaneToolTip::Of(const ListPane& pane) {
    return pane.findChild<PaneToolTip*>(QString(), Qt::FindDirectChildrenOnly);
}

void PaneToolTip::SetNote(const QString& note) {
    note_ = note;
    // No pane has -1 entries, so Update() cannot return early and the new note shows.
    shown_entries_ = -1;
    Update();
}

void PaneToolTip::Update() {
    const auto entries = static_cast<qsizetype>(pane_->list().Count());
    if (entries == shown_entries_) {
        return;
    }
    shown_entries_ = entries;
    QString text =
        description_ + QCoreApplication::translate("PaneToolTip", "\n항목 %1줄").arg(entries);
    if (!note_.isEmpty()) {
        text += QStringLiteral("\n") + note_;
    }
    pane_->setToolTip(text);
}
