// The waits a Sequence can co_await. Each records what it waits for and suspends, even a zero
// wait; the SequenceScheduler decides in which frame, and which pass, the sequence resumes.
#pragma once

#include "platform/seq/DoneFlag.h"
#include "platform/seq/Sequence.h"

#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Shared awaiter of the waits below; only usable inside a Sequence.
struct SeqWaitAwaiter {
    SeqWait wait;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle self) const noexcept { self.promise().SetWait(wait); }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's ResumeFrame.
struct NextFrame {
    SeqWaitAwaiter operator co_await() const noexcept { return {{SeqWaitKind::NextFrame}}; }
};

// Scaled game time. NaN or negative counts as zero; infinity waits until stopped.
struct WaitSeconds {
    // A constructor, so `WaitSeconds(0.5)` reads the same with every compiler.
    constexpr WaitSeconds() = default;
    constexpr explicit WaitSeconds(double s) : seconds(s) {}
    double seconds = 0.0;
    SeqWaitAwaiter operator co_await() const noexcept {
        return {{SeqWaitKind::GameSeconds, seconds}};
    }
};

// Unscaled real time, unaffected by the time scale.
struct WaitRealtime {
    constexpr WaitRealtime() = default;
    constexpr explicit WaitRealtime(double s) : seconds(s) {}
    double seconds = 0.0;
    SeqWaitAwaiter operator co_await() const noexcept {
        return {{SeqWaitKind::RealSeconds, seconds}};
    }
};

// Polled once per ResumeFrame from the next frame on; an empty predicate counts as true.
// Constructed rather than aggregate-initialised: g++ 12 destroys the members of an aggregate
// temporary twice when it is the operand of co_await.
struct WaitUntil {
    WaitUntil() = default;
    explicit WaitUntil(std::function<bool()> condition) : predicate(std::move(condition)) {}

    std::function<bool()> predicate;
    SeqWaitAwaiter operator co_await() const noexcept {
        return {{SeqWaitKind::Until, 0.0, &predicate}};
    }
};

// Polled like WaitUntil; resumes once the predicate no longer holds (empty: at once).
struct WaitWhile {
    WaitWhile() = default;
    explicit WaitWhile(std::function<bool()> condition) : predicate(std::move(condition)) {}

    std::function<bool()> predicate;
    SeqWaitAwaiter operator co_await() const noexcept {
        return {{SeqWaitKind::While, 0.0, &predicate}};
    }
};

// Resumes in ResumeEndOfFrame of this frame, or of the next one if awaited inside that pass.
struct EndOfFrame {
    SeqWaitAwaiter operator co_await() const noexcept { return {{SeqWaitKind::EndOfFrame}}; }
};

// Starts an operation that reports its end through a callback, `start(done)`, and waits for the
// report: `co_await WaitForCallback(...)` goes straight on when the operation ended at once, and
// otherwise resumes in the first frame after `done` ran. `done` may outlive the waiting
// sequence; once the wait is over or gone, calling it does nothing.
template <class Start> Sequence WaitForCallback(Start start) {
    const HeldDoneFlag done;
    start(std::function<void()>([flag = done.flag()] { flag.Set(); }));
    while (!done.IsSet())
        co_await NextFrame{};
}

} // namespace engine
