#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "core/system/threads.h"
#include "core/text/line_runs.h"

namespace quillfen {

// Where the lines that a search of a text finds go: in the text's order, a
// batch at a time, from one thread at a time (each batch's thread sees what
// the batches before it did), while the search goes on on the other threads.
class LineSink {
  public:
    virtual ~LineSink() = default;
    // Takes the next lines found, views into the text searched, which stay
    // valid after the call; false stops the search.
    virtual bool Take(std::span<const std::string_view> lines) = 0;
};

namespace ordered_search {

// Text is searched in runs of about kRunBytes, claimed in order by the
// threads. A run's lines wait for the runs before it: up to kBatch of them
// are kept with the run while its thread goes on to later runs, as long as
// the runs that wait hold fewer than kWaitingLines lines and are fewer than
// kWaitingRuns; a run that finds more waits for its turn and hands them on
// as it finds them. So what is found is never all held at once, and a thread
// held up somewhere (the machine busy with other work) holds up the others
// only once they are that far ahead. A batch is as many lines as a run of
// list lines holds (about 10,000 of 25 bytes), so that a search that finds
// nearly every line (the common lines) seldom waits for turns: with 4,096,
// --common took twice the time of --missing.
inline constexpr std::size_t kRunBytes = std::size_t{256} << 10;
inline constexpr std::size_t kBatch = 32768;
inline constexpr std::size_t kWaitingLines = std::size_t{1} << 18;
inline constexpr std::size_t kWaitingRuns = 1024;

// The order in which the runs' lines go to the sink, shared by the threads.
class Order {
  public:
    Order(LineSink& sink, std::size_t runs)
        : sink_(sink),
          runs_(runs),
          waiting_(std::min(runs, kWaitingRuns)),
          done_(waiting_.size(), false) {}

    // The next run to search, or runs when there is none left or the search
    // has stopped; waits while the threads are too far ahead.
    std::size_t Claim() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return stopped_ ||
                   (next_claim_ < next_out_ + waiting_.size() && waiting_lines_ < kWaitingLines);
        });
        return stopped_ || next_claim_ >= runs_ ? runs_ : next_claim_++;
    }

    // Hands on `lines` of `run` at once, waiting for its turn, which the run
    // then keeps until Done.
    void SendNow(std::size_t run, std::vector<std::string_view>& lines, bool& has_turn) {
        if (!has_turn) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopped_ || (next_out_ == run && !sending_); });
            if (stopped_) {
                lines.clear();
                return;
            }
            sending_ = true;
            has_turn = true;
        }
        Send(lines);
    }

    // `run` is searched, the last of its lines found in `lines`: they go out
    // now when it is the run's turn, else they wait with the run.
    void Done(std::size_t run, std::vector<std::string_view>& lines, bool has_turn) {
        std::unique_lock lock(mutex_);
        if (!has_turn) {
            if (stopped_) {
                return;
            }
            if (next_out_ != run || sending_) {
                const std::size_t slot = run % waiting_.size();
                waiting_[slot].swap(lines);
                waiting_lines_ += waiting_[slot].size();
                done_[slot] = true;
                return;
            }
            sending_ = true;
        }
        lock.unlock();
        Send(lines);
        lock.lock();
        // Then the runs after it that are done and waiting.
        for (++next_out_; !stopped_ && IsDone(next_out_); ++next_out_) {
            std::vector<std::string_view> theirs;
            theirs.swap(waiting_[next_out_ % waiting_.size()]);
            waiting_lines_ -= theirs.size();
            lock.unlock();
            changed_.notify_all();
            Send(theirs);
            lock.lock();
        }
        sending_ = false;
        lock.unlock();
        changed_.notify_all();
    }

    // The search stops: every thread stops waiting.
    void Stop() {
        stopped_flag_ = true;
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

  private:
    // Called only by the thread that sends.
    void Send(std::vector<std::string_view>& lines) {
        if (!lines.empty() && !stopped_flag_.load(std::memory_order_relaxed) &&
            !sink_.Take(lines)) {
            Stop();
        }
        lines.clear();
    }

    // Whether `run` is done and waits to go out; forgets it. The caller
    // holds the lock.
    bool IsDone(std::size_t run) {
        if (run >= runs_ || !done_[run % done_.size()]) {
            return false;
        }
        done_[run % done_.size()] = false;
        return true;
    }

    LineSink& sink_;
    const std::size_t runs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    // The same, for the sending thread to read without the lock.
    std::atomic<bool> stopped_flag_ = false;
    std::size_t next_claim_ = 0;
    std::size_t next_out_ = 0;
    bool sending_ = false;
    // The lines of the runs that are done and wait for their turn, by run
    // modulo their number, and whether each is such a run.
    std::vector<std::vector<std::string_view>> waiting_;
    std::vector<char> done_;
    std::size_t waiting_lines_ = 0;
};

}  // namespace ordered_search

// Searches `text` on `threads` threads, `find(run, emit)` calling emit(line)
// for each line it finds in `run` (a run of whole lines of `text`), in order;
// hands what is found to `sink` in the text's order, in batches of at most
// ordered_search::kBatch, and stops early when the sink says so. Throws the
// first exception that `find` or the sink threw, once every thread is done.
// The runs are about `run_bytes` long.
template <typename Find>
void SendFoundInOrder(std::string_view text, unsigned threads, Find&& find, LineSink& sink,
                      std::size_t run_bytes = ordered_search::kRunBytes) {
    using namespace ordered_search;
    threads = std::max(threads, 1u);
    const std::vector<std::string_view> runs = CutIntoLineRuns(
        text, static_cast<unsigned>(std::max<std::size_t>(threads, text.size() / run_bytes + 1)));
    Order order(sink, runs.size());
    RunOnThreads(threads, [&](unsigned) {
        try {
            std::vector<std::string_view> lines;
            lines.reserve(kBatch);
            for (std::size_t run; (run = order.Claim()) < runs.size();) {
                bool has_turn = false;
                find(runs[run], [&](std::string_view line) {
                    lines.push_back(line);
                    if (lines.size() == kBatch) {
                        order.SendNow(run, lines, has_turn);
                    }
                });
                order.Done(run, lines, has_turn);
                lines.reserve(kBatch);
            }
        } catch (...) {
            order.Stop();
            throw;
        }
    });
}

}  // namespace quillfen
