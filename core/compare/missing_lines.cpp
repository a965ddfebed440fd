#include "core/compare/missing_lines.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/compare/distinct_lines.h"
#include "core/compare/entry_lists.h"
#include "core/compare/line_hash.h"
#include "core/system/threads.h"
#include "core/text/line_runs.h"
#include "core/text/line_splitting.h"
#include "core/text/trim.h"

namespace quillfen {
namespace {

// Part 0 comes first, then part 1 and so on, so the result has the left list's order only if the
// parts are indexed by thread and the shares follow one another in the list.
std::vector<std::string_view> JoinInOrder(std::vector<std::vector<std::string_view>> parts) {
    // With one thread the list is handed on as it is, without a second copy.
    if (parts.size() == 1) {
        return std::move(parts[0]);
    }
    std::size_t total = 0;
    for (const auto& part : parts) {
        total += part.size();
    }
    std::vector<std::string_view> joined;
    joined.reserve(total);
    // Each part is given back once copied, so that the parts and the whole
    // are not all held at once.
    for (auto& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
        // Swapping with an empty temporary frees the part's memory at once; clear() would keep its
        // capacity.
        std::vector<std::string_view>().swap(part);
    }
    return joined;
}

// Whether a right entry can equal any trimmed, non-blank left line: the
// others take no room in the table.
bool CanMatch(std::string_view entry) {
    // The empty test must come first, since front() and back() need at least one byte. An entry
    // such as " abc" is refused: the left side is looked up as "abc", which can't equal it byte
    // for byte.
    return !entry.empty() && !IsTrimmedByte(entry.front()) && !IsTrimmedByte(entry.back());
}

// Puts thread `me`'s share of `right`'s entries, those that can match, into
// `table`, found again by their places; `table` has room for them all and
// its pages are handed out. Stops, throwing WorkStopped, between runs once
// `control` is to stop.
template <typename Entries, typename Keys>
void InsertShare(LineTable<Keys>& table, const Entries& right, const TeamThread& me,
                 const WorkControl& control) {
    table.Insert([&](auto&& emit) {
        ForEachOfShareInRuns(right, me.index(), me.count(), control,
                             [&](std::string_view entry, const PaneSnapshot::Place& place) {
                                 if (CanMatch(entry)) {
                                     emit(entry, table.keys().RefOf(place));
                                 }
                             });
    });
}

// Thread `me`'s share of the entries of `left`, trimmed, that `table` lacks
// or holds, as `wanted` says, in order, into `part`.
template <typename Entries, typename Keys>
void PickShare(const LineTable<Keys>& table, const Entries& left, Membership wanted,
               const TeamThread& me, const WorkControl& control,
               std::vector<std::string_view>& part) {
    table.ForEachPicked(
        [&](auto&& emit) {
            ForEachOfShareInRuns(left, me.index(), me.count(), control,
                                 [&](std::string_view entry, const PaneSnapshot::Place&) {
                                     const std::string_view line = Trim(entry);
                                     if (!line.empty()) {
                                         emit(line, 0);
                                     }
                                 });
        },
        wanted, [&](std::string_view line) { part.push_back(line); });
}

// On a team of `threads`: the table of `right`'s entries as they stand
// (found again by `keys`), then the entries of `left`, trimmed, that it
// lacks or holds, as `wanted` says, each thread's share in order, joined in
// order. `Entries` is one of the lists of entry_lists.h. Stops, throwing
// WorkStopped, between runs of the lists once `control` is to stop.
template <typename Entries, typename Keys>
std::vector<std::string_view> PickedEntriesOnTeam(const Entries& left, const Entries& right,
                                                  Keys keys, Membership wanted, unsigned threads,
                                                  const WorkControl& control) {
    threads = std::max(threads, 1u);
    LineTable table(std::move(keys), ProcessHashSeed());
    table.MakeRoomFor(right.size());
    std::vector<std::vector<std::string_view>> parts(threads);
    RunAsTeam(threads, [&](TeamThread& me) {
        table.PrepareShare(me.index(), me.count());
        if (!me.WaitForTheOthers()) {
            return;
        }
        InsertShare(table, right, me, control);
        if (!me.WaitForTheOthers()) {
            return;
        }
        PickShare(table, left, wanted, me, control, parts[me.index()]);
    });
    return JoinInOrder(std::move(parts));
}

// Work that one thread does once while others wait for it: they go on once
// it is done, or stop when it failed (its own thread throws the failure).
// A mutex and a condition variable, as TeamBarrier is.
class DoneOnce {
  public:
    template <typename Work>
    void Do(Work&& work) {
        try {
            work();
        } catch (...) {
            Finish(false);
            throw;
        }
        Finish(true);
    }
    // Whether it was done; waits until it was done or failed.
    bool Wait() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return state_ != State::kWaiting; });
        return state_ == State::kDone;
    }

  private:
    enum class State { kWaiting, kDone, kFailed };
    void Finish(bool done) {
        {
            const std::lock_guard lock(mutex_);
            state_ = done ? State::kDone : State::kFailed;
        }
        finished_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable finished_;
    State state_ = State::kWaiting;
};

// The trimmed, non-blank lines of `run`, each as emit(line).
template <typename Emit>
void EmitTrimmedLines(std::string_view run, Emit&& emit) {
    ForEachLine(run, [&](std::string_view line) {
        const std::string_view trimmed = Trim(line);
        if (!trimmed.empty()) {
            emit(trimmed);
        }
    });
}

// What LineTable takes for the lines to look up: the trimmed, non-blank
// lines of `run`.
auto LinesOfRun(std::string_view run) {
    // The view is captured by value, so the returned function may outlive this call, but not the
    // text that `run` views.
    return [run](auto&& emit) {
        EmitTrimmedLines(run, [&](std::string_view line) { emit(line, 0); });
    };
}

// What SendFoundInOrder takes to find the lines of a run that `table` lacks
// or holds, as `wanted` says.
auto PickedLinesOf(const LineTable<TextLineKeys>& table, Membership wanted) {
    // The table is captured by reference and must stay in place until the search is over; LinesOf
    // and SendLinesOf reset it only after SendFoundInOrder has returned.
    return [&table, wanted](std::string_view run, auto&& emit) {
        table.ForEachPicked(LinesOfRun(run), wanted, emit);
    };
}

// A sink that keeps every line it is given.
class LineCollector final : public LineSink {
  public:
    bool Take(std::span<const std::string_view> lines) override {
        // The views are copied because the span belongs to the caller; the text behind them is
        // not. Returning true asks for more.
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        return true;
    }
    std::vector<std::string_view> Lines() && { return std::move(lines_); }

  private:
    std::vector<std::string_view> lines_;
};

// Hands `lines` to `sink` in batches, as SendFoundInOrder would.
void SendInBatches(std::span<const std::string_view> lines, LineSink& sink) {
    // The last batch may be short: 2 * kBatch + 1 lines go out as two full batches and one of a
    // single line. An empty list makes no call to the sink, and a false answer from it ends the
    // sending.
    for (std::size_t at = 0; at < lines.size(); at += ordered_search::kBatch) {
        if (!sink.Take(lines.subspan(at, std::min(ordered_search::kBatch, lines.size() - at)))) {
            return;
        }
    }
}

}  // namespace

std::vector<std::string_view> FindMissingLines(std::span<const std::string_view> left,
                                               std::span<const std::string_view> right) {
    return FindMissingLinesOnThreads(left, right,
                                     ThreadsFor(left.size() + right.size(), kThreadsFromEntries));
}

std::vector<std::string_view> FindMissingLinesOnThreads(std::span<const std::string_view> left,
                                                        std::span<const std::string_view> right,
                                                        unsigned threads) {
    return SelectLinesOnThreads(left, right, {}, threads);
}

std::vector<std::string_view> SelectLinesOnThreads(std::span<const std::string_view> left,
                                                   std::span<const std::string_view> right,
                                                   const LineSelection& selection,
                                                   unsigned threads) {
    // The table knows a right entry by a number no larger than kLargestRef, so a longer list is
    // refused before any work is done.
    if (right.size() > LineTable<ListKeys<std::string_view>>::kLargestRef) {
        throw std::length_error("too many lines to compare");
    }
    std::vector<std::string_view> picked = PickedEntriesOnTeam(
        ListEntries(left), ListEntries(right), ListKeys(right, selection.letter_case),
        selection.lines, threads, WorkControl::Unwatched());
    // Repeats are dropped from the picked lines, not from `left` beforehand, so only lines that
    // passed the lookup have to be compared with each other.
    return selection.once ? FirstOfEachLine(std::move(picked), selection.letter_case, threads)
                          : picked;
}

RightEntryTable::RightEntryTable(PaneSnapshot right, unsigned threads, const WorkControl& control)
    : right_(std::move(right)), table_(EntryKeys(right_), ProcessHashSeed()) {
    const SnapshotEntries entries(right_);
    table_.MakeRoomFor(entries.size());
    RunAsTeam(std::max(threads, 1u), [&](TeamThread& me) {
        table_.PrepareShare(me.index(), me.count());
        if (!me.WaitForTheOthers()) {
            return;
        }
        InsertShare(table_, entries, me, control);
    });
}

std::vector<std::string_view> RightEntryTable::MissingEntriesOf(const PaneSnapshot& left,
                                                                unsigned threads,
                                                                const WorkControl& control) const {
    threads = std::max(threads, 1u);
    const SnapshotEntries entries(left);
    std::vector<std::vector<std::string_view>> parts(threads);
    RunAsTeam(threads, [&](TeamThread& me) {
        PickShare(table_, entries, Membership::kLacking, me, control, parts[me.index()]);
    });
    // A team smaller than asked leaves the parts of the missing threads empty.
    return JoinInOrder(std::move(parts));
}

std::vector<std::string_view> FindMissingEntries(const PaneSnapshot& left,
                                                 const PaneSnapshot& right,
                                                 const WorkControl& control) {
    return FindMissingEntriesOnThreads(
        left, right, ThreadsFor(left.Count() + right.Count(), kThreadsFromEntries), control);
}

std::vector<std::string_view> FindMissingEntriesOnThreads(const PaneSnapshot& left,
                                                          const PaneSnapshot& right,
                                                          unsigned threads,
                                                          const WorkControl& control) {
    return PickedEntriesOnTeam(SnapshotEntries(left), SnapshotEntries(right), EntryKeys(right),
                               Membership::kLacking, threads, control);
}

std::vector<std::string_view> FindMissingLinesOfTexts(std::string_view left_text,
                                                      std::string_view right_text) {
    return FindMissingLinesOfTextsOnThreads(
        left_text, right_text,
        ThreadsFor(left_text.size() + right_text.size(), kThreadsFromComparedTextBytes));
}

std::vector<std::string_view> FindMissingLinesOfTextsOnThreads(std::string_view left_text,
                                                               std::string_view right_text,
                                                               unsigned threads) {
    // The temporary RightTextLines ends with this statement; the result stays valid because it
    // views into `left_text`, not into the table.
    return RightTextLines(right_text, threads).LinesOf(left_text);
}

std::vector<std::string_view> SelectLinesOfTextsOnThreads(std::string_view left_text,
                                                          std::string_view right_text,
                                                          const LineSelection& selection,
                                                          unsigned threads) {
    return RightTextLines(right_text, threads, selection).LinesOf(left_text);
}

RightTextLines::RightTextLines(std::string_view right_text, unsigned threads,
                               const LineSelection& selection)
    : right_text_(right_text), threads_(std::max(threads, 1u)), selection_(selection) {
    if (right_text.size() >= TextLineKeys::kLargestText) {
        return;
    }
    LineTable<TextLineKeys>& table =
        table_.emplace(TextLineKeys(right_text, selection.letter_case), ProcessHashSeed());
    // Runs of about ordered_search::kRunBytes, claimed in turn: a thread that
    // the machine holds up meanwhile holds up one run, not a share of the
    // text that the others wait for at each step.
    const std::vector<std::string_view> runs = CutIntoLineRuns(
        right_text, static_cast<unsigned>(std::max<std::size_t>(
                        threads_, right_text.size() / ordered_search::kRunBytes + 1)));
    std::vector<std::size_t> lines(runs.size(), 0);
    std::atomic<std::size_t> next_count = 0;
    std::atomic<std::size_t> counted = 0;
    std::atomic<std::size_t> next_piece = 0;
    std::atomic<std::size_t> prepared = 0;
    std::atomic<std::size_t> next_insert = 0;
    DoneOnce room;
    DoneOnce pages;
    // Each step shared among the threads by runs or pieces that they claim
    // in turn: the lines that can be entries counted (a blank line takes no
    // slot), the table made by the thread that counted the last run, its
    // pages handed out, the lines put in. Where a step waits for the one
    // before, it waits for its last run or piece, not for the last thread: a
    // thread that the machine holds up meanwhile holds up the others only
    // by what it has claimed.
    RunOnThreads(threads_, [&](unsigned) {
        for (std::size_t run; (run = next_count++) < runs.size();) {
            lines[run] = CountNonBlankLines(runs[run]);
            if (++counted == runs.size()) {
                room.Do([&] {
                    std::size_t all = 0;
                    for (const std::size_t count : lines) {
                        all += count;
                    }
                    table.MakeRoomFor(all);
                });
            }
        }
        if (!room.Wait()) {
            return;
        }
        // The lines go in once every page is there: threads that put lines
        // into pages not yet handed out would each fault them in at once.
        const std::size_t pieces = table.PiecesToPrepare();
        for (std::size_t piece; (piece = next_piece++) < pieces;) {
            table.PreparePiece(piece);
            if (++prepared == pieces) {
                pages.Do([] {});
            }
        }
        if (!pages.Wait()) {
            return;
        }
        for (std::size_t run; (run = next_insert++) < runs.size();) {
            table.Insert([&](auto&& emit) {
                EmitTrimmedLines(runs[run], [&](std::string_view line) {
                    emit(line, table.keys().RefOf(line));
                });
            });
        }
    });
}

std::vector<std::string_view> RightTextLines::LinesOf(std::string_view left_text) && {
    if (!table_) {
        // The right lines are trimmed here because the list path compares them as they stand; the
        // left lines are trimmed there.
        return SelectLinesOnThreads(LineViewsOf(left_text), TrimmedLineViewsOf(right_text_),
                                    selection_, threads_);
    }
    LineCollector collector;
    SendFoundInOrder(left_text, threads_, PickedLinesOf(*table_, selection_.lines), collector);
    // Frees the table before repeats are dropped, so that the two steps don't hold their memory
    // together.
    table_.reset();
    std::vector<std::string_view> picked = std::move(collector).Lines();
    return selection_.once ? FirstOfEachLine(std::move(picked), selection_.letter_case, threads_)
                           : picked;
}

void RightTextLines::SendLinesOf(std::string_view left_text, unsigned threads, LineSink& sink) && {
    // Without a table, or with each line wanted once, the full result is needed before the first
    // batch can go out. LinesOf reads threads_ and not the argument, so the new count is stored
    // first.
    if (!table_ || selection_.once) {
        threads_ = std::max(threads, 1u);
        SendInBatches(std::move(*this).LinesOf(left_text), sink);
        return;
    }
    SendFoundInOrder(left_text, threads, PickedLinesOf(*table_, selection_.lines), sink);
    table_.reset();
}

}  // namespace quillfen
