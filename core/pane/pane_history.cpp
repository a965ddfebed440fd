/*
 * Keeps undo and redo as two stacks of steps, each naming the lines to take out and holding those
 * to put back. Edits change the list first and are then recorded; Replay moves a step from one
 * stack to the other, reversing it on the way. Steps name lines by number, so they fit only the
 * list as its latest step left it.
 */
#include "core/pane/pane_history.h"

#include <algorithm>

namespace quillfen {
namespace {

// Whether `text` is one or more spaces and tabs, and nothing else.
bool IsSpacesOrTabs(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char byte) { return byte == ' ' || byte == '\t'; });
}

}  // namespace

TextPosition PaneHistory::Replace(PaneList& list, TextPosition from, TextPosition to,
                                  std::string_view text, EditKind kind, TextPosition caret) {
    const std::size_t lines_before = list.LineCount();
    LineChunks replaced;
    const TextPosition end = list.Replace(from, to, text, &replaced);
    // The subtraction may wrap below zero, but the sum comes out right: three lines replaced by
    // one in a list of ten give 8 - 10 + 3 = 1.
    Step step{from.line, list.LineCount() - lines_before + (to.line - from.line + 1),
              std::move(replaced), caret, end};
    Record(std::move(step), kind == EditKind::kTyping, text);
    return end;
}

void PaneHistory::AppendChunks(PaneList& list, LineChunks chunks, TextPosition caret) {
    if (chunks.empty()) {
        return;
    }
    // Asked before the splice, which moves the end. An empty last line is in this range, so
    // undoing brings it back.
    const auto [first, count] = list.AppendRange();
    const std::size_t added = CountOf(chunks);
    Step step{first, added, list.SpliceLines(first, count, std::move(chunks)), caret, caret};
    Record(std::move(step), false, {});
}

void PaneHistory::Record(Step step, bool typing, std::string_view typed) {
    // Steps taken back name lines of a text that this edit has changed.
    undone_.clear();
    // A typed character joins the step before when it continues the same
    // run of typing and does not start a new word.
    const bool space = IsSpacesOrTabs(typed);
    // A word keeps the spaces after it: "ab cd" typed through becomes the steps "ab " and "cd".
    if (typing && typing_open_ && !done_.empty() && !(typed_space_ && !space)) {
        Step& last = done_.back();
        const std::size_t replaced = CountOf(step.replaced);
        // Only an edit wholly within the lines the last step put in can join it. That step's own
        // replaced lines and first caret then still undo both.
        if (step.first >= last.first && step.first + replaced <= last.first + last.lines) {
            // Splitting the one line of the last step in two gives 1 - 1 + 2 = 2.
            last.lines = last.lines - replaced + step.lines;
            last.caret_after = step.caret_after;
            typed_space_ = space;
            return;
        }
    }
    done_.push_back(std::move(step));
    typing_open_ = typing;
    typed_space_ = space;
}

std::optional<std::pair<std::size_t, std::size_t>> PaneHistory::LinesUndoWouldReplace() const {
    if (done_.empty()) {
        return std::nullopt;
    }
    return std::pair{done_.back().first, done_.back().lines};
}

std::optional<std::pair<std::size_t, std::size_t>> PaneHistory::LinesRedoWouldReplace() const {
    if (undone_.empty()) {
        return std::nullopt;
    }
    // Replay has already set this count to the lines it restored, so it fits the list as it is
    // now.
    return std::pair{undone_.back().first, undone_.back().lines};
}

std::optional<TextPosition> PaneHistory::Undo(PaneList& list) {
    return Replay(done_, undone_, list);
}

std::optional<TextPosition> PaneHistory::Redo(PaneList& list) {
    return Replay(undone_, done_, list);
}

std::optional<TextPosition> PaneHistory::Replay(std::vector<Step>& from, std::vector<Step>& to,
                                                PaneList& list) {
    if (from.empty()) {
        return std::nullopt;
    }
    // A step put its lines in where it took others out: putting those back
    // gives the step that goes the other way.
    Step step = std::move(from.back());
    from.pop_back();
    // Counted before the chunks are moved away. Undoing a step that put two lines in place of one
    // leaves a reverse step of one line, holding the two.
    const std::size_t restored = CountOf(step.replaced);
    step.replaced = list.SpliceLines(step.first, step.lines, std::move(step.replaced));
    step.lines = restored;
    const TextPosition caret = step.caret_before;
    std::swap(step.caret_before, step.caret_after);
    to.push_back(std::move(step));
    // Otherwise the next typed character could merge into an older step.
    typing_open_ = false;
    return caret;
}

void PaneHistory::Clear() {
    done_.clear();
    undone_.clear();
    typing_open_ = false;
}

}  // namespace quillfen
