// Work shared out over a few threads: the history's larger reads and sorts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace parallel {

// How many threads share the work on count lines: one for a few, for many as many as there are
// cores, up to four (a million hand-written lines take the collation about half a second of
// one core).
inline std::size_t threadsFor(std::size_t count) {
    if (count < 20000)
        return 1;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
}

// Runs work(0) to work(parts - 1), each but the first on a thread of its own, the first here;
// the first exception any of them throws is thrown here once all have ended.
template <typename Work> void inParallel(std::size_t parts, const Work &work) {
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> threads;
    const auto run = [&](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    try {
        for (std::size_t part = 1; part < parts; ++part)
            threads.emplace_back(run, part);
    } catch (...) {
        // No thread to be had: the rest here.
        for (std::size_t part = threads.size() + 1; part < parts; ++part)
            run(part);
    }
    run(0);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace parallel
