#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quillfen {

// Inputs smaller than this are not worth the threads' start.
inline constexpr std::size_t kParallelFrom = std::size_t{1} << 16;

// How many threads the process may usefully run: the processors it is
// allowed on (taskset, cgroups), at most 16.
unsigned UsableThreads();

// Runs `work(thread)` for thread = 0 .. threads - 1, each on a thread of its
// own but the last on the caller's; returns when all are done, rethrowing
// the first exception one of them threw. Shares whose thread the system will
// not start (no room for its stack under a memory limit) run on the caller's
// thread instead.
template <typename Work>
void RunOnThreads(unsigned threads, Work&& work) {
    std::vector<std::exception_ptr> failures(threads);
    const auto run = [&](unsigned thread) {
        try {
            work(thread);
        } catch (...) {
            failures[thread] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        unsigned started = 0;
        try {
            for (; started + 1 < threads; ++started) {
                workers.emplace_back(run, started);
            }
        } catch (const std::system_error&) {
        }
        for (unsigned thread = started; thread < threads; ++thread) {
            run(thread);
        }
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace quillfen
