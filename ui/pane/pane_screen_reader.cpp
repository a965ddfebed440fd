// Telling screen readers what changed in a pane: the text that went and the
// text that came, where, and the selection. A change too large to carry whole
// is told by its first part only, as a reader cannot use more.
#include <QAccessible>
#include <algorithm>

#include "ui/pane/list_pane.h"
#include "ui/pane/pane_accessible.h"

namespace {

// Reader events carry at most this many UTF-16 units of a change's text.
constexpr std::size_t kUnitsTold = std::size_t{64} << 10;

// Takes from both texts the start and the end they share; returns how long
// the shared start was.
std::size_t DropWhatBothShare(QString& removed, QString& inserted) {
    const auto shared_start = static_cast<qsizetype>(
        std::mismatch(removed.begin(), removed.end(), inserted.begin(), inserted.end()).first -
        removed.begin());
    removed.remove(0, shared_start);
    inserted.remove(0, shared_start);
    const auto shared_end = static_cast<qsizetype>(
        std::mismatch(removed.rbegin(), removed.rend(), inserted.rbegin(), inserted.rend()).first -
        removed.rbegin());
    removed.chop(shared_end);
    inserted.chop(shared_end);
    return static_cast<std::size_t>(shared_start);
}

}  // namespace

QString ListPane::BoundedText(std::size_t from_units, std::size_t to_units) const {
    if (to_units <= from_units) {
        return {};
    }
    // The whole of a change that fits; of a larger one, its first units.
    const std::size_t end = std::min(to_units, from_units + kUnitsTold);
    return QString::fromStdString(
        list_.Text(list_.PositionAtUtf16(from_units), list_.PositionAtUtf16(end)));
}

ListPane::TextChange ListPane::BeginTextChange(const EditRange& range) {
    TextChange change;
    change.told = QAccessible::isActive();
    if (!change.told) {
        return change;
    }
    change.start = list_.Utf16Offset(range.from);
    const std::size_t end = list_.Utf16Offset(range.to);
    change.kept_after = list_.Utf16Length() - end;
    change.removed = BoundedText(change.start, end);
    change.only_what_differs = range.only_what_differs;
    return change;
}

void ListPane::EndTextChange(const TextChange& change) {
    if (!change.told) {
        return;
    }
    const std::size_t end = list_.Utf16Length() - change.kept_after;
    QString removed = change.removed;
    QString inserted = BoundedText(change.start, end);
    std::size_t start = change.start;
    // A step taken back or made again replaces whole lines: readers hear only
    // what differs, when both texts are whole.
    if (change.only_what_differs && static_cast<std::size_t>(removed.size()) < kUnitsTold &&
        static_cast<std::size_t>(inserted.size()) < kUnitsTold) {
        start += DropWhatBothShare(removed, inserted);
    }
    const int at = ClampedOffset(start);
    if (removed.isEmpty() && inserted.isEmpty()) {
        return;
    }
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, at, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, at, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(this, at, removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void ListPane::TellScreenReadersOfSelection() {
    const int start = ClampedOffset(list_.Utf16Offset(SelectionStart()));
    const int end = ClampedOffset(list_.Utf16Offset(SelectionEnd()));
    const std::pair<int, int> selection{start, end};
    // A caret move without a selection before or after is a caret move only.
    if (selection == told_selection_ ||
        (start == end && told_selection_.first == told_selection_.second)) {
        told_selection_ = selection;
        return;
    }
    told_selection_ = selection;
    QAccessibleTextSelectionEvent event(this, start, end);
    QAccessible::updateAccessibility(&event);
}
