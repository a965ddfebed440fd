#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>

namespace quillfen {

// A barrier for a team of threads, as std::barrier: each phase ends when
// every thread still in the team has arrived, and `completion` runs once, on
// the last thread to arrive, before any of them goes on. Made of a mutex and
// a condition variable rather than std::barrier, whose wait hung now and
// then in the MinGW-w64 runtime (all threads asleep in a phase that every
// one of them had reached).
template <typename Completion>
class TeamBarrier {
  public:
    TeamBarrier(std::ptrdiff_t expected, Completion completion)
        : expected_(expected), waiting_for_(expected), completion_(std::move(completion)) {}
    TeamBarrier(const TeamBarrier&) = delete;
    TeamBarrier& operator=(const TeamBarrier&) = delete;

    void arrive_and_wait() {
        std::unique_lock lock(mutex_);
        const std::size_t phase = phase_;
        Arrive();
        phase_ended_.wait(lock, [&] { return phase_ != phase; });
    }

    // Arrives for this phase and leaves the team for those that follow.
    void arrive_and_drop() {
        const std::lock_guard lock(mutex_);
        --expected_;
        Arrive();
    }

  private:
    // Under the lock.
    void Arrive() {
        if (--waiting_for_ == 0) {
            completion_();
            waiting_for_ = expected_;
            ++phase_;
            phase_ended_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable phase_ended_;
    std::ptrdiff_t expected_;
    std::ptrdiff_t waiting_for_;
    std::size_t phase_ = 0;
    Completion completion_;
};

// Opens once, and lets through every thread that waits for it then or later;
// a mutex and a condition variable for the same reason as TeamBarrier.
class OneTimeGate {
  public:
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace quillfen
