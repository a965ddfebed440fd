#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillfen {

// How many of the tasks that KeptThreads::Start started have finished; kept
// under the threads' own lock, which outlives every caller, so that a task's
// thread touches nothing of the caller's once its count is in.
struct TasksFinished {
    unsigned count = 0;
};

// Threads kept from one piece of work to the next, so that a team's threads
// are woken rather than started: a team of fifteen started one thread after
// another took milliseconds, since each start waited for the memory faults
// of the threads started before it.
class KeptThreads {
  public:
    // The process's own, made when first asked for.
    static KeptThreads& OfThisProcess();

    KeptThreads();
    KeptThreads(const KeptThreads&) = delete;
    KeptThreads& operator=(const KeptThreads&) = delete;
    // Lets the threads go once they are idle, and waits for them.
    ~KeptThreads();

    // Runs task(index) for index = 0 .. count - 1 at once, each on a kept
    // thread of its own, starting threads where too few are idle; each is
    // counted in `finished` when its task returns. Returns how many it
    // started: fewer than `count` only when the system starts no more
    // threads (no room for a stack under a memory limit), and none in a
    // process forked from the one whose threads these were, which has none of
    // them. `task` must not throw, and it and `finished` must live until
    // `finished` has counted all that were started.
    unsigned Start(unsigned count, const std::function<void(unsigned)>& task,
                   TasksFinished& finished);
    // Returns once `started` of the tasks counted in `finished` have finished.
    void WaitFor(const TasksFinished& finished, unsigned started);

  private:
    struct Task {
        const std::function<void(unsigned)>* work;
        unsigned index;
        TasksFinished* finished;
    };
    void Serve();

    const std::uint64_t process_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable task_finished_;
    std::deque<Task> waiting_;  // under mutex_
    // Threads that will take a task as soon as one waits, less the tasks
    // that wait: never below zero, so that no task waits for another.
    std::size_t idle_ = 0;   // under mutex_
    bool stopping_ = false;  // under mutex_
    std::vector<std::thread> threads_;
};

}  // namespace quillfen
