#pragma once

#include <functional>
#include <stop_token>
#include <thread>

namespace quillfen {

// Thrown out of a WorkControl once its work is to stop: the work ends there
// and hands nothing back. Not an error.
struct WorkStopped {};

// What a piece of work sees of whoever runs it: where it tells how far it has
// come, and where it learns that it is to stop. Any of the work's threads may
// call it; the reports heard are those of the thread that made the control,
// which is the one that runs the work (RunOnThreads and RunAsTeam run a
// share on it), and only those that do not go back. The others' reports
// only look whether to stop.
class WorkControl {
  public:
    using Listener = std::function<void(double fraction)>;

    // Stops once `stop` is requested (never, for a token without a source),
    // and tells `listener`, when there is one, the fractions it hears.
    explicit WorkControl(std::stop_token stop = {}, Listener listener = {});
    WorkControl(const WorkControl&) = delete;
    WorkControl& operator=(const WorkControl&) = delete;

    // A control for a part of this work, which takes it from `begin` to `end`
    // of the whole: the part's fractions are told as fractions of the whole,
    // and it stops with the whole, which must outlive it.
    WorkControl Part(double begin, double end);

    // Tells how much of the work is done, from 0 to 1 (see the class); throws
    // WorkStopped, on any thread, once the work is to stop. Cheap enough for
    // every few thousand lines, not for every line.
    void Report(double fraction);
    // Throws WorkStopped once the work is to stop.
    void ThrowIfStopped() const;
    bool StopRequested() const { return stop_.stop_requested(); }
    // What it stops by, for a control of its own on another thread.
    std::stop_token stop_token() const { return stop_; }

    // A control that never stops and tells no one, for work that runs to
    // its end: the command line's, and callers that do not watch.
    static WorkControl& Unwatched();

  private:
    WorkControl(WorkControl& whole, double begin, double end);

    std::stop_token stop_;
    Listener listener_;
    // For a part: the whole, and where the part lies in it.
    WorkControl* whole_ = nullptr;
    double begin_ = 0.0;
    double end_ = 1.0;
    std::thread::id reporter_ = std::this_thread::get_id();
    // The reporter's thread only.
    double last_ = 0.0;
};

}  // namespace quillfen
