#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pane/pane_list.h"

namespace quillfen {

// The edits made to one pane list, to take back and make again. Each step
// keeps the lines it replaced, shared with the list, so a step costs little
// even when it is a load of a million lines.
class PaneHistory {
  public:
    // What an edit was: typed characters merge into one step a word long.
    enum class EditKind { kTyping, kOther };

    // Replaces the text between `from` and `to` in `list` by `text` (see
    // PaneList::Replace) as one step; `caret` is where the caret was before.
    // Returns where the new text ends.
    TextPosition Replace(PaneList& list, TextPosition from, TextPosition to, std::string_view text,
                         EditKind kind, TextPosition caret);

    // Appends entries (chunks that EntryChunksOf made; see
    // PaneList::AppendChunks) as one step.
    void AppendChunks(PaneList& list, LineChunks chunks, TextPosition caret);

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // Takes back the last step, or makes again the last one taken back;
    // returns where the caret goes, or nothing when there is no such step.
    std::optional<TextPosition> Undo(PaneList& list);
    std::optional<TextPosition> Redo(PaneList& list);

    // The lines that Undo or Redo would take out, the first and how many (the
    // lines it puts back go in their place), or nothing without such a step.
    std::optional<std::pair<std::size_t, std::size_t>> LinesUndoWouldReplace() const;
    std::optional<std::pair<std::size_t, std::size_t>> LinesRedoWouldReplace() const;

    // The next typed character starts a step of its own (the caret moved).
    void EndTyping() { typing_open_ = false; }
    void Clear();

  private:
    struct Step {
        std::size_t first = 0;
        std::size_t lines = 0;  // how many lines the step put in
        LineChunks replaced;    // the lines it took out
        TextPosition caret_before;
        TextPosition caret_after;
    };

    void Record(Step step, bool typing, std::string_view typed);
    // Takes the last step of `from` back and keeps the reverse step in `to`.
    std::optional<TextPosition> Replay(std::vector<Step>& from, std::vector<Step>& to,
                                       PaneList& list);

    std::vector<Step> done_;
    std::vector<Step> undone_;
    bool typing_open_ = false;
    bool typed_space_ = false;
};

}  // namespace quillfen
