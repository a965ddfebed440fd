/*
 * Shows the marks on the result pane's lines and takes them away when they go stale. Set stores
 * the marks by line number and has the pane tint those lines; the event filter and the context
 * menu handler later look up the line under the pointer in the same map. A text change in either
 * pane empties map and tints together, so marks have to be set after the result text is in place.
 */
#include "ui/result_marks.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPalette>
#include <QToolTip>

#include "ui/pane/list_pane.h"

namespace {

// A quarter of the selection's colour on the pane's background: text reads on
// it under a light palette and a dark one, and it is unlike the selection.
QColor MarkTint(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight = palette.color(QPalette::Highlight);
    // On a white base (1.0) a highlight channel of 0.2 gives 0.75 + 0.05 = 0.8.
    const auto blend = [](float under, float over) { return 0.75F * under + 0.25F * over; };
    return QColor::fromRgbF(blend(base.redF(), highlight.redF()),
                            blend(base.greenF(), highlight.greenF()),
                            blend(base.blueF(), highlight.blueF()));
}

}  // namespace

ResultMarks::ResultMarks(ListPane* result, const ListPane* right,
                         std::function<void(std::size_t)> show_right)
    : QObject(result),
      result_(result),
      viewport_(result->viewport()),
      show_right_(std::move(show_right)) {
    // Help events for a scroll area's contents arrive at its viewport, so the filter sits there
    // and not on the pane.
    viewport_->installEventFilter(this);
    connect(result, &ListPane::textChanged, this, &ResultMarks::Clear);
    connect(right, &ListPane::textChanged, this, &ResultMarks::Clear);
    connect(result, &ListPane::contextMenuAboutToShow, this, &ResultMarks::AddActions);
}

void ResultMarks::Set(std::map<std::size_t, Mark> marks) {
    marks_ = std::move(marks);
    std::map<std::size_t, QColor> tints;
    const QColor tint = MarkTint(result_->palette());
    for (const auto& [line, mark] : marks_) {
        tints.emplace(line, tint);
    }
    result_->SetLineTints(std::move(tints));
}

void ResultMarks::Clear() {
    if (!marks_.empty()) {
        marks_.clear();
        result_->SetLineTints({});
    }
}

bool ResultMarks::eventFilter(QObject* watched, QEvent* event) {
    // The type first: events also come while the pane is being destroyed.
    if (event->type() != QEvent::ToolTip || watched != viewport_) {
        return false;
    }
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<std::size_t> line = result_->LineAt(help->pos());
    // No line at the point and a line without a mark both give end(), so one test covers them.
    const auto mark = line ? marks_.find(*line) : marks_.end();
    if (mark == marks_.end()) {
        // The pane's own tooltip, from the pane itself.
        return false;
    }
    QToolTip::showText(help->globalPos(), mark->second.explanation, viewport_);
    // True stops the event here, so the pane does not answer it with its own tooltip.
    return true;
}

void ResultMarks::AddActions(QMenu* menu, QPoint at) {
    const std::optional<std::size_t> line = result_->LineAt(at);
    const auto mark = line ? marks_.find(*line) : marks_.end();
    if (mark == marks_.end()) {
        return;
    }
    const std::optional<std::size_t>& right_entry = mark->second.right_line;
    if (!right_entry) {
        return;
    }
    // Copied, because the action may run after Clear has emptied the map that right_entry refers
    // into.
    const std::size_t right_line = *right_entry;
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("ResultMarks", "오른쪽에서 보기"), this,
                    [this, right_line] { show_right_(right_line); });
}
