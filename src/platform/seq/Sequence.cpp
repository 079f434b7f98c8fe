/*
 * Links awaited sequences into a chain whose outermost promise records the leaf to resume.
 * Awaiting a child makes it the leaf and jumps into it; finishing hands leaf and control back to
 * the parent, which rethrows any stored error.
 */
#include "platform/seq/Sequence.h"

#include "platform/core/Log.h"

#include <string>
#include <utility>

namespace engine {

coro::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    // Without a parent, control returns to whoever resumed the chain, and the frame stays
    // suspended until its owner destroys it.
    if (!promise.m_parent)
        return coro::noop_coroutine();
    promise.m_root->m_leaf = promise.m_parent;
    return promise.m_parent;
}

Sequence Sequence::promise_type::get_return_object() noexcept {
    m_leaf = Handle::from_promise(*this);
    return Sequence(Handle::from_promise(*this));
}

void Sequence::promise_type::unhandled_exception() noexcept {
    if (m_parent)
        m_error = std::current_exception();
    else
        LogSequenceFailure("Sequence failed");
}

Sequence::Sequence(Sequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        // The new handle is in place before the old frame dies, since destroying it runs
        // destructors of its locals, which could reach this object.
        Handle old = std::exchange(m_handle, std::exchange(other.m_handle, {}));
        if (old)
            old.destroy();
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_handle)
        m_handle.destroy();
}

coro::coroutine_handle<> SequenceAwaiter::await_suspend(Sequence::Handle parent) noexcept {
    Sequence::promise_type& child = m_child.m_handle.promise();
    // If A awaits B and B awaits C, C takes A as its root through B, so a wait set at any depth
    // lands in A.
    child.m_root = parent.promise().m_root;
    child.m_parent = parent;
    child.m_root->m_leaf = m_child.m_handle;
    return m_child.m_handle;
}

void SequenceAwaiter::await_resume() {
    if (m_child.Empty())
        return;
    if (std::exception_ptr error = std::exchange(m_child.m_handle.promise().m_error, {}))
        std::rethrow_exception(error);
}

void LogSequenceFailure(std::string_view context) noexcept {
    try {
        try {
            // Rethrows the exception being handled to learn its type; with none active this would
            // terminate the program.
            throw;
        } catch (const std::exception& e) {
            Log::Error(std::string(context) + ": " + e.what());
        } catch (...) {
            Log::Error(std::string(context) + ": unknown exception");
        }
    } catch (...) {
        // Formatting the line failed (out of memory); the failure itself is still contained.
    }
}

} // namespace engine
