// Work posted from any thread (network results, service callbacks) and from stand-ins with
// a delay, run on the main thread at the start of a frame before any game code sees it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

    // A run that must repeat exactly (headless) applies the answers of outside requests at a
    // frame fixed by game time and the request alone: each answer is due this many seconds
    // of game time after its request, and the frame that reaches that time waits, in real
    // time, until the answer has arrived. Unset (the window and the page), answers are applied
    // at the first frame after they arrive.
    void SetFixedAnswerLatency(std::optional<double> seconds) { m_AnswerLatency = seconds; }
    std::optional<double> fixedAnswerLatency() const { return m_AnswerLatency; }

    // The place of one awaited answer; the answer's data travels beside it.
    struct Answer;
    using AnswerTask = std::function<void(bool arrived)>;
    // Main thread only, with a fixed answer latency set: reserves the answer of a request made
    // now. `deliver` runs at the frame the answer is due, with true once the answer has
    // arrived, or with false if it has not `waitSeconds` of real time after that frame began
    // to wait for it. It stays on the main thread.
    std::shared_ptr<Answer> ReserveAnswer(double waitSeconds, AnswerTask deliver);
    // Thread-safe: the answer's data has been written and may be read by its `deliver`.
    void AnswerArrived(const std::shared_ptr<Answer>& answer);

private:
    struct Delayed {
        double due;
        uint64_t order;
        Task task;
        std::shared_ptr<Answer> answer;
        AnswerTask deliver;
    };
    // Waits for a due answer; whether it arrived in time.
    bool AwaitAnswer(const Answer& answer);
    mutable std::mutex m_Mutex;
    std::vector<Task> m_Posted;
    std::vector<Task> m_Running;
    std::vector<Delayed> m_Delayed;
    uint64_t m_Order = 0;
    double m_Now = 0.0;
    std::optional<double> m_AnswerLatency;
    std::condition_variable m_AnswerArrived;
};

} // namespace engine
