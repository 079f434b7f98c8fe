/*
 * Lets coroutines await one another as a chain whose shared state sits in the outermost promise,
 * reached through m_Root. Awaiting a child points the root's m_Leaf at it and jumps straight in;
 * the child's final suspend points m_Leaf back at the parent and jumps there. A child's exception
 * is stored and rethrown in its parent, while one escaping the outermost sequence becomes a line
 * for the failure sink.
 */
#include "platform/seq/Sequence.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

namespace engine {

coro::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    if (!promise.m_Parent)
        return coro::noop_coroutine();
    // The leaf moves up before the jump, because the parent may suspend again at once and the next
    // resume goes to whatever m_Leaf holds.
    promise.m_Root->m_Leaf = promise.m_Parent;
    return promise.m_Parent;
}

Sequence Sequence::promise_type::get_return_object() noexcept {
    m_Leaf = Handle::from_promise(*this);
    return Sequence(Handle::from_promise(*this));
}

void Sequence::promise_type::unhandled_exception() noexcept {
    if (m_Parent)
        m_Error = std::current_exception();
    else
        LogSequenceFailure("Sequence failed");
}

Sequence::Sequence(Sequence&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        // Both handles are settled before the old frame dies, since destructors of its locals may
        // run code that looks at this object.
        Handle old = std::exchange(m_Handle, std::exchange(other.m_Handle, {}));
        if (old)
            old.destroy();
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_Handle)
        m_Handle.destroy();
}

coro::coroutine_handle<> SequenceAwaiter::await_suspend(Sequence::Handle parent) noexcept {
    Sequence::promise_type& child = m_Child.m_Handle.promise();
    child.m_Root = parent.promise().m_Root;
    child.m_Parent = parent;
    child.m_Root->m_Leaf = m_Child.m_Handle;
    return m_Child.m_Handle;
}

void SequenceAwaiter::await_resume() {
    if (m_Child.Empty())
        return;
    if (std::exception_ptr error = std::exchange(m_Child.m_Handle.promise().m_Error, {}))
        std::rethrow_exception(error);
}

namespace {

void WriteToStandardError(std::string_view line) {
    std::fprintf(stderr, "E %.*s\n", static_cast<int>(line.size()), line.data());
}

std::atomic<SequenceFailureSink> g_FailureSink{&WriteToStandardError};

} // namespace

void SetSequenceFailureSink(SequenceFailureSink sink) {
    g_FailureSink.store(sink ? sink : &WriteToStandardError);
}

void LogSequenceFailure(std::string_view context) noexcept {
    try {
        const SequenceFailureSink sink = g_FailureSink.load();
        try {
            // A bare throw re-raises the exception being handled to recover its type; with none
            // being handled it would end the program.
            throw;
        } catch (const std::exception& e) {
            sink(std::string(context) + ": " + e.what());
        } catch (...) {
            sink(std::string(context) + ": unknown exception");
        }
    } catch (...) {
        // Formatting the line failed (out of memory); the failure itself is still contained.
    }
}

} // namespace engine
