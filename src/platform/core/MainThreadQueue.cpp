/*
 * Collects work for the main thread and runs it in Drain, once per frame. Tasks from other threads
 * enter a list guarded by the mutex, while delayed tasks and reserved answers sit in a second list
 * that the main thread alone touches. An awaited answer is reserved first, marked by AnswerArrived
 * from any thread, and delivered when its game time comes.
 */
#include "platform/core/MainThreadQueue.h"

#include <algorithm>

namespace engine {

void MainThreadQueue::Post(Task task) {
    std::lock_guard lock(m_Mutex);
    m_Posted.push_back(std::move(task));
}

void MainThreadQueue::PostDelayed(double delaySeconds, Task task) {
    m_Delayed.push_back({m_Now + delaySeconds, m_Order++, std::move(task), nullptr, {}});
}

struct MainThreadQueue::Answer {
    bool arrived = false;
    double waitSeconds = 0.0;
};

std::shared_ptr<MainThreadQueue::Answer> MainThreadQueue::ReserveAnswer(double waitSeconds,
                                                                        AnswerTask deliver) {
    auto answer = std::make_shared<Answer>();
    answer->waitSeconds = waitSeconds;
    m_Delayed.push_back(
        {m_Now + m_AnswerLatency.value_or(0.0), m_Order++, {}, answer, std::move(deliver)});
    return answer;
}

// The flag changes under the mutex, so a waiter cannot miss it between its check and its sleep.
void MainThreadQueue::AnswerArrived(const std::shared_ptr<Answer>& answer) {
    {
        std::lock_guard lock(m_Mutex);
        answer->arrived = true;
    }
    m_AnswerArrived.notify_all();
}

// Waiting releases the mutex, so other threads can still post; an answer already there returns at
// once.
bool MainThreadQueue::AwaitAnswer(const Answer& answer) {
    std::unique_lock lock(m_Mutex);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(answer.waitSeconds);
    return m_AnswerArrived.wait_until(lock, deadline, [&answer] { return answer.arrived; });
}

void MainThreadQueue::Drain(double gameTime) {
    m_Now = gameTime;
    {
        std::lock_guard lock(m_Mutex);
        // Swapping lets tasks run without the lock, so a task may call Post; what it posts waits
        // for the next Drain.
        m_Running.swap(m_Posted);
    }
    for (Task& task : m_Running)
        task();
    m_Running.clear();

    // Due tasks run in the order they became due, ties in posting order. A task may post
    // more delayed work; that waits for a later frame.
    const uint64_t postedBefore = m_Order;
    while (true) {
        auto due = m_Delayed.end();
        for (auto it = m_Delayed.begin(); it != m_Delayed.end(); ++it)
            if (it->order < postedBefore && it->due <= gameTime + 1e-9 &&
                (due == m_Delayed.end() || it->due < due->due ||
                 (it->due == due->due && it->order < due->order)))
                due = it;
        if (due == m_Delayed.end())
            break;
        Task task = std::move(due->task);
        std::shared_ptr<Answer> answer = std::move(due->answer);
        AnswerTask deliver = std::move(due->deliver);
        // Moved out and erased before running, since the task may add to m_Delayed and invalidate
        // the iterator.
        m_Delayed.erase(due);
        if (answer)
            deliver(AwaitAnswer(*answer));
        else
            task();
    }
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(m_Mutex);
    return m_Posted.size() + m_Delayed.size();
}

} // namespace engine
