// A timed step function: the coroutine type behaviours return from their sequences. A Sequence
// owns its coroutine frame and starts suspended; a SequenceScheduler decides when it runs.
// Inside one, co_await the waits of platform/seq/SeqWaits.h or another Sequence.
#pragma once

#include "platform/seq/Coro.h"
#include "platform/seq/FramePool.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace engine {

enum class SeqWaitKind : std::uint8_t {
    None, // suspended by an awaitable the scheduler does not know: treated as NextFrame
    NextFrame,
    GameSeconds,
    RealSeconds,
    Until,
    While,
    EndOfFrame,
};

// What a suspended sequence waits for. The predicate lives in the awaiting frame.
struct SeqWait {
    SeqWaitKind kind = SeqWaitKind::None;
    double seconds = 0.0;
    const std::function<bool()>* predicate = nullptr;
};

class SequenceAwaiter;

class Sequence {
public:
    class promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    class promise_type {
    public:
        // Hands control to the awaiting parent, if any, once this sequence has finished.
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            coro::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() const noexcept {}
        };

        // Frames come from the frame pool, so sequences started during play reuse memory.
        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            FramePool::Free(frame, size);
        }

        Sequence get_return_object() noexcept;
        coro::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // A child keeps the exception for its parent to rethrow; the outermost one logs it.
        void unhandled_exception() noexcept;

        // The outermost sequence of a chain of awaited children carries the chain's state.
        void SetWait(const SeqWait& wait) noexcept { m_Root->m_Wait = wait; }
        const SeqWait& Wait() const noexcept { return m_Root->m_Wait; }
        // The innermost sequence of the chain: the one to resume.
        coro::coroutine_handle<> Leaf() const noexcept { return m_Root->m_Leaf; }

    private:
        friend class SequenceAwaiter;
        friend struct FinalAwaiter;

        promise_type* m_Root = this;
        coro::coroutine_handle<> m_Leaf;
        coro::coroutine_handle<> m_Parent;
        std::exception_ptr m_Error;
        SeqWait m_Wait;
    };

    Sequence() noexcept = default;
    Sequence(Sequence&& other) noexcept;
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool Empty() const noexcept { return !m_Handle; }

    // `co_await Child();` runs the child at once, inline; the parent resumes when it ends. A
    // named one is awaited with std::move: the awaiting frame takes ownership.
    SequenceAwaiter operator co_await() && noexcept;

private:
    friend class SequenceAwaiter;
    friend class SequenceScheduler;

    explicit Sequence(Handle handle) noexcept : m_Handle(handle) {}

    Handle m_Handle;
};

class SequenceAwaiter {
public:
    explicit SequenceAwaiter(Sequence child) noexcept : m_Child(std::move(child)) {}

    bool await_ready() const noexcept { return m_Child.Empty(); }
    coro::coroutine_handle<> await_suspend(Sequence::Handle parent) noexcept;
    void await_resume();

private:
    Sequence m_Child; // owned here, in the parent's frame: destroying the parent destroys it
};

inline SequenceAwaiter Sequence::operator co_await() && noexcept {
    return SequenceAwaiter(std::move(*this));
}

// Inside a catch handler: reports the exception being handled as one line,
// "<context>: <what>", to the failure sink.
void LogSequenceFailure(std::string_view context) noexcept;

// Where failure lines go: standard error until the owner of the sequences sets its own (the
// world sends them to the log).
using SequenceFailureSink = void (*)(std::string_view line);
void SetSequenceFailureSink(SequenceFailureSink sink);

} // namespace engine
