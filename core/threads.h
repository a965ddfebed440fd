#pragma once

#include <cstddef>
#include <exception>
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
// the first exception one of them threw.
template <typename Work>
void RunOnThreads(unsigned threads, Work&& work) {
    std::vector<std::exception_ptr> failures(threads);
    {
        std::vector<std::jthread> workers;
        workers.reserve(threads);
        for (unsigned thread = 0; thread + 1 < threads; ++thread) {
            workers.emplace_back([&, thread] {
                try {
                    work(thread);
                } catch (...) {
                    failures[thread] = std::current_exception();
                }
            });
        }
        try {
            work(threads - 1);
        } catch (...) {
            failures[threads - 1] = std::current_exception();
        }
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace quillfen
