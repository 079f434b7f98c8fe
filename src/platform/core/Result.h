// How an engine operation that can fail answers: a Status (done, or failed with its reason) or
// a Result<T> (a value, or failed with its reason). The reason is one line for the log or an
// error message ("rename of /data/prefs.json failed: No space left on device"); its cause, when
// the operation gives one, the same in a few words for the player ("No space left on device").
// Both types must be looked at: a call that drops one does not compile. An operation whose
// callers act on the kind of a failure (a file missing rather than refused) gives that kind
// in a value of its own beside the reason.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

class [[nodiscard]] Status {
public:
    // Done.
    Status() = default;
    static Status Ok() { return {}; }
    static Status Failed(std::string reason, std::string cause = {}) {
        Status status;
        status.m_Failed = true;
        status.m_Reason = std::move(reason);
        status.m_Cause = std::move(cause);
        return status;
    }

    bool ok() const { return !m_Failed; }
    explicit operator bool() const { return ok(); }
    // Empty when done.
    const std::string& error() const { return m_Reason; }
    // The cause in a few words; the reason itself when the operation gave none.
    const std::string& cause() const { return m_Cause.empty() ? m_Reason : m_Cause; }

private:
    bool m_Failed = false;
    std::string m_Reason;
    std::string m_Cause;
};

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_Value(std::move(value)) {}
    // A failure. (A Status that is done carries no value: it is taken as a failure without a
    // reason.)
    Result(Status failure)
        : m_Status(failure.ok() ? Status::Failed("no value") : std::move(failure)) {}

    bool ok() const { return m_Value.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_Status.error(); }
    const std::string& cause() const { return m_Status.cause(); }
    const Status& status() const { return m_Status; }

    // Only when ok().
    T& value() & { return *m_Value; }
    const T& value() const& { return *m_Value; }
    T&& value() && { return std::move(*m_Value); }
    T* operator->() { return &*m_Value; }
    const T* operator->() const { return &*m_Value; }
    T& operator*() & { return *m_Value; }
    const T& operator*() const& { return *m_Value; }

private:
    std::optional<T> m_Value;
    Status m_Status;
};

} // namespace engine
