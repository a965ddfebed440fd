#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "core/system/kept_threads.h"
#include "core/system/team_barrier.h"

namespace quillfen {

// How many threads the process may usefully run: the processors it is
// allowed on (its affinity: taskset or cgroups on Linux, start /affinity or
// a job on Windows), at most 16.
unsigned UsableThreads();

// The running process's number, which tells a process forked from it apart.
std::uint64_t ThisProcessId();

// From how much work on, by what it is counted in, a piece of work is worth
// the threads' start; below, it runs on the caller's thread alone.
// Entries of lists: lines to look up, views to copy, chunks to make.
inline constexpr std::size_t kThreadsFromEntries = std::size_t{1} << 16;
// Bytes of a text gone through in one pass: read, checked, counted, split.
inline constexpr std::size_t kThreadsFromTextBytes = std::size_t{4} << 20;
// Bytes of texts compared where they lie, without lists: as many lines as
// kThreadsFromEntries, at about 30 bytes a line.
inline constexpr std::size_t kThreadsFromComparedTextBytes = kThreadsFromEntries * 30;

// The threads a piece of work of `amount` gets, where it is worth threads
// from `threads_from` on: all usable ones, or one below it.
inline unsigned ThreadsFor(std::size_t amount, std::size_t threads_from) {
    return amount < threads_from ? 1 : UsableThreads();
}

// Runs `work(thread)` for thread = 0 .. threads - 1, each on a thread of its
// own (a kept one, see KeptThreads) but the last on the caller's; returns when
// all are done, rethrowing the first exception one of them threw. Shares whose
// thread the system will not start (no room for its stack under a memory
// limit) run on the caller's thread instead.
template <typename Work>
void RunOnThreads(unsigned threads, Work&& work) {
    if (threads == 0) {
        return;
    }
    std::vector<std::exception_ptr> failures(threads);
    const std::function<void(unsigned)> run = [&](unsigned thread) {
        try {
            work(thread);
        } catch (...) {
            failures[thread] = std::current_exception();
        }
    };
    TasksFinished finished;
    const unsigned started = KeptThreads::OfThisProcess().Start(threads - 1, run, finished);
    for (unsigned thread = started; thread < threads; ++thread) {
        run(thread);
    }
    KeptThreads::OfThisProcess().WaitFor(finished, started);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

// Between two steps of a team's work, the team learns whether one of its
// threads has failed: the barrier's completion, which runs once every thread
// has arrived and before any goes on, copies the failure into `stop`. So each
// thread leaves a wait with the same answer, and none can see a failure that
// the others did not see at that wait.
struct StopWhenOneFailed {
    const std::atomic<bool>* one_failed;
    std::atomic<bool>* stop;
    void operator()() const noexcept { stop->store(one_failed->load()); }
};
using TeamStepBarrier = TeamBarrier<StopWhenOneFailed>;

// One thread of a team that RunAsTeam runs: its place in the team, the
// team's size, and a wait for the whole team between the steps of the work.
class TeamThread {
  public:
    TeamThread(unsigned index, unsigned count, TeamStepBarrier& between_steps,
               const std::atomic<bool>& stop)
        : index_(index), count_(count), between_steps_(between_steps), stop_(stop) {}

    unsigned index() const { return index_; }
    unsigned count() const { return count_; }
    // Returns once every thread of the team has come here or has failed;
    // false when one has failed, and the work should stop. Every thread
    // gets the same answer at the same wait.
    [[nodiscard]] bool WaitForTheOthers() {
        between_steps_.arrive_and_wait();
        return !stop_.load();
    }

  private:
    unsigned index_;
    unsigned count_;
    TeamStepBarrier& between_steps_;
    const std::atomic<bool>& stop_;
};

// Runs `work(team_thread)` on a team of up to `threads` threads, the caller's
// one of them, which can wait for each other between steps: work in several
// steps starts its threads once, not once a step. The team is as large as
// the system lets it be (work must share itself out by count(), not by
// `threads`). A thread that throws leaves the team, so that the others do
// not wait for it, and all of them stop at the next wait; the first
// exception is rethrown once all are done.
template <typename Work>
void RunAsTeam(unsigned threads, Work&& work) {
    threads = threads == 0 ? 1 : threads;
    std::vector<std::exception_ptr> failures(threads);
    OneTimeGate team_known;
    unsigned team_size = 1;
    std::atomic<bool> one_failed = false;
    std::atomic<bool> stop = false;
    std::optional<TeamStepBarrier> between_steps;
    const auto run = [&](unsigned index) {
        TeamThread me(index, team_size, *between_steps, stop);
        try {
            work(me);
        } catch (...) {
            failures[index] = std::current_exception();
            one_failed = true;
            between_steps->arrive_and_drop();
        }
    };
    const std::function<void(unsigned)> team_member = [&](unsigned index) {
        team_known.Wait();
        run(index);
    };
    TasksFinished finished;
    const unsigned started = KeptThreads::OfThisProcess().Start(threads - 1, team_member, finished);
    team_size = started + 1;
    between_steps.emplace(team_size, StopWhenOneFailed{&one_failed, &stop});
    team_known.Open();
    run(team_size - 1);
    KeptThreads::OfThisProcess().WaitFor(finished, started);
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace quillfen
