#include "ui/jobs/job_runner.h"

#include <cassert>

namespace {

// Reports finer than this are not passed on: a progress indicator shows no
// more, and each costs a trip to the window's thread.
constexpr double kReportStep = 1.0 / 256;

}  // namespace

JobRunner::JobRunner(QObject* parent)
    : QObject(parent), thread_([this](const std::stop_token& stop) { Serve(stop); }) {}

JobRunner::~JobRunner() {
    job_stop_.request_stop();
    thread_.request_stop();
    thread_.join();
}

void JobRunner::Serve(const std::stop_token& stop) {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return !waiting_.empty(); })) {
                return;
            }
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        job();
    }
}

void JobRunner::StartErased(const QString& name,
                            std::function<HandBack(quillfen::WorkControl&)> work,
                            std::function<void(double)> progress) {
    assert(!running_job_);
    const std::uint64_t job = ++jobs_started_;
    running_job_ = RunningJob{job, std::move(progress)};
    job_stop_ = std::stop_source();
    // Reports and the end come back as calls queued to this object, which
    // outlives the thread; one of an abandoned job finds it no longer running.
    auto report = [this, job, last = -1.0](double fraction) mutable {
        // The control passes on no fraction below the last.
        if (fraction - last < kReportStep && fraction < 1.0) {
            return;
        }
        last = fraction;
        QMetaObject::invokeMethod(
            this,
            [this, job, fraction] {
                if (IsRunning(job) && running_job_->progress) {
                    // A copy: what it shows may abandon the job (the window
                    // closed), which drops the runner's own.
                    const std::function<void(double)> progress = running_job_->progress;
                    progress(fraction);
                }
            },
            Qt::QueuedConnection);
    };
    auto run = [this, job, stop = job_stop_.get_token(), work = std::move(work),
                report = std::move(report)]() mutable {
        quillfen::WorkControl control(stop, std::move(report));
        HandBack hand_back;
        try {
            hand_back = work(control);
        } catch (const quillfen::WorkStopped&) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, job, hand_back = std::move(hand_back)] {
                if (!IsRunning(job)) {
                    return;
                }
                running_job_.reset();
                hand_back();
                if (!running_job_) {
                    emit idle();
                }
            },
            Qt::QueuedConnection);
    };
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(run));
    }
    wake_.notify_one();
    emit started(name);
}

void JobRunner::Abandon() {
    if (running_job_) {
        job_stop_.request_stop();
        running_job_.reset();
    }
}
