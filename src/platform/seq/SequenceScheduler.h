// Runs the sequences behaviours start on themselves: the frame loop calls ResumeFrame after the
// per-frame updates and ResumeEndOfFrame later in the same frame. Time comes from a SeqClock the
// owner updates; sequences resume in start order and are only destroyed while suspended.
#pragma once

#include "platform/seq/SeqWaits.h"
#include "platform/seq/Sequence.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

using SequenceId = std::uint64_t; // 0 = none

struct SeqClock {
    double gameTime = 0.0; // scaled seconds, monotonic
    double realTime = 0.0; // unscaled seconds
    std::uint64_t frame = 0;
};

class SequenceScheduler {
    struct Slot {
        SequenceId id = 0;
        const void* host = nullptr;
        Sequence seq;                 // empty once stopped or finished
        std::uint64_t readyFrame = 0; // first frame whose pass may resume it
        double waitStart = 0.0;       // gameTime or realTime when a timed wait was made
        SeqWaitKind kind = SeqWaitKind::None;
        bool running = false; // its code is on the call stack right now
        bool stopped = false; // removed from the list once no pass is iterating
    };

public:
    // Seconds of slack on timed waits, so that summed frame deltas reach round targets.
    static constexpr double TIME_TOLERANCE = 1e-6;
    // Slots reserved up front; a running sequence costs one slot of SLOT_BYTES (48 on 64-bit
    // targets, 40 on wasm32) plus its coroutine frame, allocated when the sequence is created.
    static constexpr std::size_t RESERVED_SLOTS = 128;
    static constexpr std::size_t SLOT_BYTES = sizeof(Slot);

    SequenceScheduler();
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // The clock must outlive the scheduler or be replaced; without one, time stands at zero.
    void SetClock(const SeqClock* clock) noexcept { m_Clock = clock; }

    // Runs the sequence at once up to its first wait. Returns 0 for an empty sequence; one that
    // finished inside Start gets an id that reports not running.
    SequenceId Start(const void* host, Sequence seq);
    // Destroys the frame at once, or after the current step if the sequence is running.
    void Stop(SequenceId id);
    void StopAll(const void* host);
    bool IsRunning(SequenceId id) const;
    std::size_t RunningCount() const;
    std::size_t RunningCount(const void* host) const;

    void ResumeFrame();
    void ResumeEndOfFrame();

    // Game and real seconds from the clock's present time until the earliest timed wait
    // ends (infinity when none waits on time), and whether some sequence is checked every
    // frame (a frame wait, a condition, an end-of-frame wait), so the loop may not sleep.
    struct NextResume {
        double gameSeconds;
        double realSeconds;
        bool everyFrame;
    };
    NextResume NextResumeTime() const;

private:
    friend class SchedulerPass;

    const SeqClock& Clock() const noexcept;
    Slot* Find(SequenceId id);
    const Slot* Find(SequenceId id) const;
    bool IsReady(std::size_t index);
    void Resume(std::size_t index);
    void StopSlot(std::size_t index);
    void LeavePass();

    std::vector<Slot> m_Slots; // in start order, so ids ascend
    const SeqClock* m_Clock = nullptr;
    SequenceId m_NextId = 1;
    int m_Depth = 0; // nested calls that may hold slot indices; the list is compacted at 0
    bool m_InEndPass = false;
    bool m_HasStopped = false;
};

} // namespace engine
