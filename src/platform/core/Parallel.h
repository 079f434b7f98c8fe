// Runs independent pieces of start-up work on the machine's cores: work(0) .. work(count - 1)
// on up to one thread per core (at most four: each piece may hold a large scratch picture),
// the calling thread included, returning when all are done (on a page without threads, one
// after another on the calling thread). The work must not touch the world or anything else
// shared without a lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace engine {

template <typename Work> void ParallelFor(std::size_t count, Work&& work) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const std::size_t threads = 1; // a page without shared memory has no threads
#else
    const std::size_t threads =
        std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
#endif
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace engine
