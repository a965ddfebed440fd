/*
 * Hands numbered tasks to waiting threads through one queue. Start tops up the idle threads,
 * queues the tasks and wakes the threads; Serve, the loop that each thread runs, takes a task,
 * runs it with the mutex released and counts it; WaitFor sleeps until that count is reached. The
 * queue, the idle count and the finished counts change only under the one mutex.
 */
#include "core/system/kept_threads.h"

#include <algorithm>
#include <system_error>

#include "core/system/threads.h"

namespace quillfen {

KeptThreads& KeptThreads::OfThisProcess() {
    static KeptThreads threads;
    return threads;
}

KeptThreads::KeptThreads() : process_(ThisProcessId()) {}

KeptThreads::~KeptThreads() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

unsigned KeptThreads::Start(unsigned count, const std::function<void(unsigned)>& task,
                            TasksFinished& finished) {
    if (count == 0 || ThisProcessId() != process_) {
        return 0;
    }
    {
        const std::lock_guard lock(mutex_);
        // A new thread counts as idle before it has reached its wait: with 2 idle and a `count` of
        // 5, three are started, and `idle_` is back at 0 once the five tasks are queued.
        while (idle_ < count) {
            try {
                threads_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: those idle take what they can
            }
            ++idle_;
        }
        count = static_cast<unsigned>(std::min<std::size_t>(count, idle_));
        for (unsigned index = 0; index < count; ++index) {
            waiting_.push_back({&task, index, &finished});
        }
        idle_ -= count;
    }
    wake_.notify_all();
    return count;
}

void KeptThreads::WaitFor(const TasksFinished& finished, unsigned started) {
    if (started == 0) {
        return;
    }
    std::unique_lock lock(mutex_);
    task_finished_.wait(lock, [&] { return finished.count >= started; });
}

void KeptThreads::Serve() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // Nothing waits, so it was `stopping_` that ended the wait: tasks still queued when the
        // destructor runs are done first.
        if (waiting_.empty()) {
            return;
        }
        const Task task = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        (*task.work)(task.index);
        lock.lock();
        // Idle again as the task is counted, so that the work's next step,
        // which may start at once, finds this thread to wake.
        ++idle_;
        ++task.finished->count;
        task_finished_.notify_all();
    }
}

}  // namespace quillfen
