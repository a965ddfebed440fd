#include "core/compare/missing_lines.h"

#include <atomic>
#include <exception>
#include <string>
#include <string_view>

#include "core/compare/line_set.h"
#include "core/system/threads.h"
#include "core/text/line_runs.h"
#include "core/text/line_splitting.h"
#include "core/text/trim.h"

namespace quillfen {
namespace {

std::vector<std::string_view> JoinInOrder(std::vector<std::vector<std::string_view>> parts) {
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
        std::vector<std::string_view>().swap(part);
    }
    return joined;
}

}  // namespace

std::vector<std::string_view> FindMissingLines(std::span<const std::string_view> left,
                                               std::span<const std::string_view> right) {
    return FindMissingLinesOnThreads(
        left, right, left.size() + right.size() < kParallelFrom ? 1 : UsableThreads());
}

std::vector<std::string_view> FindMissingLinesOnThreads(std::span<const std::string_view> left,
                                                        std::span<const std::string_view> right,
                                                        unsigned threads) {
    threads = std::max(threads, 1u);
    const LineSet present(right, ProcessHashSeed(), threads);
    // Each thread takes a run of the left list, in order, and the runs'
    // results are joined in order.
    std::vector<std::vector<std::string_view>> parts(threads);
    const std::size_t per_thread = (left.size() + threads - 1) / threads;
    RunOnThreads(threads, [&](unsigned thread) {
        const std::size_t begin = std::min(left.size(), thread * per_thread);
        const std::size_t end = std::min(left.size(), begin + per_thread);
        std::vector<std::string_view> candidates;
        candidates.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view line = Trim(left[i]);
            if (!line.empty()) {
                candidates.push_back(line);
            }
        }
        parts[thread] = present.Lacking(candidates);
    });
    return JoinInOrder(std::move(parts));
}

unsigned ThreadsForTexts(std::size_t bytes) {
    // About 30 bytes a line.
    constexpr std::size_t kParallelFromBytes = kParallelFrom * 30;
    return bytes < kParallelFromBytes ? 1 : UsableThreads();
}

std::vector<std::string_view> FindMissingLinesOfTexts(std::string_view left_text,
                                                      std::string_view right_text) {
    return FindMissingLinesOfTextsOnThreads(left_text, right_text,
                                            ThreadsForTexts(left_text.size() + right_text.size()));
}

std::vector<std::string_view> FindMissingLinesOfTextsOnThreads(std::string_view left_text,
                                                               std::string_view right_text,
                                                               unsigned threads) {
    return RightTextLines(right_text, threads).MissingLinesOf(left_text);
}

RightTextLines::RightTextLines(std::string_view right_text, unsigned threads)
    : right_text_(right_text), threads_(std::max(threads, 1u)) {
    if (right_text.size() >= TextLineTable::kLargestText) {
        return;
    }
    TextLineTable& table = table_.emplace(right_text, ProcessHashSeed());
    const std::vector<std::string_view> runs = CutIntoLineRuns(right_text, threads_);
    std::vector<std::size_t> lines(threads_, 0);
    // One team for all the steps, each shared among it: the lines that can
    // be entries counted (a blank line takes no slot), the table made and
    // its pages handed out, the lines put in.
    RunAsTeam(threads_, [&](TeamThread& me) {
        const auto for_my_runs = [&](auto&& step) {
            for (unsigned run = me.index(); run < threads_; run += me.count()) {
                step(run);
            }
        };
        for_my_runs([&](unsigned run) { lines[run] = CountNonBlankLines(runs[run]); });
        if (!me.WaitForTheOthers()) {
            return;
        }
        if (me.index() == 0) {
            std::size_t all = 0;
            for (const std::size_t count : lines) {
                all += count;
            }
            table.MakeRoomFor(all);
        }
        if (!me.WaitForTheOthers()) {
            return;
        }
        table.PrepareShare(me.index(), me.count());
        if (!me.WaitForTheOthers()) {
            return;
        }
        for_my_runs([&](unsigned run) { table.InsertLinesOf(runs[run]); });
    });
}

std::vector<std::string_view> RightTextLines::MissingLinesOf(std::string_view left_text) && {
    if (!table_) {
        return FindMissingLinesOnThreads(LineViewsOf(left_text), TrimmedLineViewsOf(right_text_),
                                         threads_);
    }
    const std::vector<std::string_view> runs = CutIntoLineRuns(left_text, threads_);
    std::vector<std::vector<std::string_view>> parts(threads_);
    RunOnThreads(threads_, [&](unsigned run) { parts[run] = table_->LackingLinesOf(runs[run]); });
    // The parts are joined in the room the table held.
    table_.reset();
    return JoinInOrder(std::move(parts));
}

RightTextLines::Written RightTextLines::WriteMissingLinesOf(std::string_view left_text,
                                                            int descriptor,
                                                            const std::filesystem::path& name,
                                                            std::string_view line_end) && {
    if (!table_) {
        const std::vector<std::string_view> missing = std::move(*this).MissingLinesOf(left_text);
        return {missing.size(), WriteLines(descriptor, name, missing, line_end)};
    }
    const std::vector<std::string_view> runs = CutIntoLineRuns(left_text, threads_);
    std::vector<std::size_t> counts(threads_, 0);
    // The run whose share goes out next; a share that cannot go out (a
    // failure, the reader gone) stops the ones after it.
    std::atomic<unsigned> turn = 0;
    std::atomic<bool> stopped = false;
    std::atomic<bool> reader_gone = false;
    RunOnThreads(threads_, [&](unsigned run) {
        std::vector<std::string> share;
        std::exception_ptr failure;
        try {
            counts[run] = table_->WriteLackingLinesOf(runs[run], line_end, share);
        } catch (...) {
            failure = std::current_exception();
        }
        for (unsigned now = turn.load(); now != run; now = turn.load()) {
            turn.wait(now);
        }
        if (!failure && !stopped) {
            try {
                for (const std::string& piece : share) {
                    if (WriteText(descriptor, name, piece) == OutputEnd::ReaderGone) {
                        reader_gone = true;
                        stopped = true;
                        break;
                    }
                }
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            stopped = true;
        }
        turn = run + 1;
        turn.notify_all();
        if (failure) {
            std::rethrow_exception(failure);
        }
    });
    std::size_t lines = 0;
    for (const std::size_t count : counts) {
        lines += count;
    }
    return {lines, reader_gone ? OutputEnd::ReaderGone : OutputEnd::Written};
}

}  // namespace quillfen
