#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <variant>

#include "core/system/work_control.h"

// The window's work, done beside its event loop: one job at a time, on a
// thread that lives as long as the runner. A job reads only what nothing
// else changes meanwhile (snapshots of the panes, file names); what it gives
// back, or what it threw, is handed to its `done` on the window's thread once
// it ends, from the event loop. Nothing here runs the event loop itself.
class JobRunner : public QObject {
    Q_OBJECT
  public:
    explicit JobRunner(QObject* parent = nullptr);
    // Abandons the running job and waits for its thread.
    ~JobRunner() override;

    // Starts `work` on the job thread, named `name` (see started()). Its
    // reports go to `progress` and its end to `done`, both on this object's
    // thread; `done` gets a function that gives what the work gave back, or
    // throws what it threw. Neither is called for an abandoned job. Only
    // while no job runs.
    template <typename Result>
    void Start(const QString& name, std::function<Result(quillfen::WorkControl&)> work,
               std::function<void(const std::function<Result()>& outcome)> done,
               const std::function<void(double)>& progress = {});

    // Asks the running job to stop where its control next looks (see
    // WorkControl), and drops what it hands back.
    void Abandon();

  signals:
    // A job has started; it is running while this is emitted.
    void started(const QString& name);
    // A job has ended, and its `done` started no other.
    void idle();

  private:
    using HandBack = std::function<void()>;
    void StartErased(const QString& name, std::function<HandBack(quillfen::WorkControl&)> work,
                     std::function<void(double)> progress);
    void Serve(const std::stop_token& stop);

    struct RunningJob {
        std::uint64_t number;
        std::function<void(double)> progress;
    };
    // Whether the job numbered `job` is the one running.
    bool IsRunning(std::uint64_t job) const { return running_job_ && running_job_->number == job; }

    // The window's thread only.
    std::optional<RunningJob> running_job_;  // none once it has handed back or been abandoned
    std::uint64_t jobs_started_ = 0;
    std::stop_source job_stop_;

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<std::function<void()>> waiting_;  // under mutex_
    std::jthread thread_;                        // last: it starts once all the rest is there
};

template <typename Result>
void JobRunner::Start(const QString& name, std::function<Result(quillfen::WorkControl&)> work,
                      std::function<void(const std::function<Result()>& outcome)> done,
                      const std::function<void(double)>& progress) {
    StartErased(
        name,
        [work = std::move(work),
         done = std::move(done)](quillfen::WorkControl& control) -> HandBack {
            using Outcome = std::variant<std::monostate, Result, std::exception_ptr>;
            auto outcome = std::make_shared<Outcome>();
            try {
                outcome->template emplace<1>(work(control));
            } catch (const quillfen::WorkStopped&) {
                throw;
            } catch (...) {
                outcome->template emplace<2>(std::current_exception());
            }
            return [done, outcome] {
                done([outcome]() -> Result {
                    if (const auto* failure = std::get_if<2>(outcome.get())) {
                        std::rethrow_exception(*failure);
                    }
                    return std::move(std::get<1>(*outcome));
                });
            };
        },
        progress);
}
