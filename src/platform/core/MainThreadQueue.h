// Work posted from any thread (network results, service callbacks) and from stand-ins with
// a delay, run on the main thread at the start of a frame before any game code sees it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Thread-safe: the task runs at the start of the next frame.
    void Post(Task task);
    // Main thread only: the task runs at the start of the first frame whose game time has
    // reached now + delaySeconds (so stand-in delays are the same on every machine).
    void PostDelayed(double delaySeconds, Task task);
    // Runs what is due; called by the frame loop with the frame's game time.
    void Drain(double gameTime);
    void SetNow(double gameTime) { m_Now = gameTime; }
    size_t PendingCount() const;
    // Game seconds from `gameTime` until the next task is due: 0 when one is posted or due,
    // infinity when none waits.
    double SecondsUntilDue(double gameTime) const;
    // Called (on the posting thread) after every Post, so a loop sleeping on events wakes
    // for the result. May be set while workers post.
    void SetWaker(void (*waker)()) { m_Waker.store(waker); }

private:
    struct Delayed {
        double due;
        uint64_t order;
        Task task;
    };
    mutable std::mutex m_Mutex;
    std::vector<Task> m_Posted;
    std::vector<Task> m_Running;
    std::vector<Delayed> m_Delayed;
    uint64_t m_Order = 0;
    double m_Now = 0.0;
    std::atomic<void (*)()> m_Waker{nullptr};
};

} // namespace engine
