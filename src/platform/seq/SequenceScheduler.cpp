/*
 * Keeps started sequences in a list of slots sorted by id and resumes those whose wait is over.
 * Public calls that may run sequence code hold a SchedulerPass, because that code can start or
 * stop sequences from within: the list may grow, but slots are erased only when the outermost pass
 * ends, so indices stay valid while references may not. Resume runs one step and records the new
 * wait in the slot; IsReady later checks it against the clock. Stopping a sequence whose code is
 * on the stack only marks it, and its frame is destroyed after the step.
 */
#include "platform/seq/SequenceScheduler.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine {

static_assert(sizeof(void*) != 8 || SequenceScheduler::SLOT_BYTES == 48);

// Marks a scheduler call that may hold slot indices; the last one to leave compacts the list.
class SchedulerPass {
public:
    explicit SchedulerPass(SequenceScheduler& scheduler) : m_Scheduler(scheduler) {
        ++m_Scheduler.m_Depth;
    }
    ~SchedulerPass() { m_Scheduler.LeavePass(); }
    SchedulerPass(const SchedulerPass&) = delete;
    SchedulerPass& operator=(const SchedulerPass&) = delete;

private:
    SequenceScheduler& m_Scheduler;
};

namespace {
const SeqClock ZERO_CLOCK{};
} // namespace

SequenceScheduler::SequenceScheduler() {
    m_Slots.reserve(RESERVED_SLOTS);
}

SequenceScheduler::~SequenceScheduler() {
    SchedulerPass pass(*this);
    // The size is read again on each turn, so sequences started by the destructors of stopped ones
    // are stopped too.
    for (std::size_t i = 0; i < m_Slots.size(); ++i)
        StopSlot(i);
}

const SeqClock& SequenceScheduler::Clock() const noexcept {
    return m_Clock ? *m_Clock : ZERO_CLOCK;
}

SequenceScheduler::Slot* SequenceScheduler::Find(SequenceId id) {
    return const_cast<Slot*>(std::as_const(*this).Find(id));
}

const SequenceScheduler::Slot* SequenceScheduler::Find(SequenceId id) const {
    auto it = std::lower_bound(m_Slots.begin(), m_Slots.end(), id,
                               [](const Slot& slot, SequenceId key) { return slot.id < key; });
    return it != m_Slots.end() && it->id == id ? &*it : nullptr;
}

SequenceId SequenceScheduler::Start(const void* host, Sequence seq) {
    if (seq.Empty())
        return 0;
    SchedulerPass pass(*this);
    const SequenceId id = m_NextId++;
    // Ids only grow and new slots go to the end, which keeps the list sorted for the binary search
    // in Find.
    m_Slots.push_back(Slot{id, host, std::move(seq)});
    Resume(m_Slots.size() - 1);
    return id;
}

void SequenceScheduler::Stop(SequenceId id) {
    SchedulerPass pass(*this);
    if (Slot* slot = Find(id))
        StopSlot(static_cast<std::size_t>(slot - m_Slots.data()));
}

void SequenceScheduler::StopAll(const void* host) {
    SchedulerPass pass(*this);
    // Sequences started by the destructors of stopped ones are left running.
    const std::size_t count = m_Slots.size();
    for (std::size_t i = 0; i < count; ++i)
        if (m_Slots[i].host == host)
            StopSlot(i);
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
    const Slot* slot = Find(id);
    return slot && !slot->stopped;
}

std::size_t SequenceScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_Slots.begin(), m_Slots.end(), [](const Slot& s) { return !s.stopped; }));
}

std::size_t SequenceScheduler::RunningCount(const void* host) const {
    return static_cast<std::size_t>(std::count_if(
        m_Slots.begin(), m_Slots.end(), [&](auto& s) { return !s.stopped && s.host == host; }));
}

// Remaining time is waitStart plus the duration minus now: a wait of 2 s made at 10 gives 0.5 at
// 11.5. An overdue wait gives a negative value.
SequenceScheduler::NextResume SequenceScheduler::NextResumeTime() const {
    const SeqClock& clock = Clock();
    NextResume next{std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity(), false};
    for (const Slot& slot : m_Slots) {
        if (slot.stopped || slot.seq.Empty())
            continue;
        const SeqWait& wait = slot.seq.m_Handle.promise().Wait();
        if (wait.kind == SeqWaitKind::GameSeconds)
            next.gameSeconds =
                std::min(next.gameSeconds, slot.waitStart + wait.seconds - clock.gameTime);
        else if (wait.kind == SeqWaitKind::RealSeconds)
            next.realSeconds =
                std::min(next.realSeconds, slot.waitStart + wait.seconds - clock.realTime);
        else
            next.everyFrame = true;
    }
    return next;
}

void SequenceScheduler::ResumeFrame() {
    SchedulerPass pass(*this);
    // Sequences started during the pass have run their first step and wait for a later pass.
    const std::size_t count = m_Slots.size();
    for (std::size_t i = 0; i < count; ++i)
        if (IsReady(i))
            Resume(i);
}

void SequenceScheduler::ResumeEndOfFrame() {
    SchedulerPass pass(*this);
    // While this is set, a sequence that again waits for the end of the frame is put off to the
    // next frame.
    m_InEndPass = true;
    const std::uint64_t frame = Clock().frame;
    const std::size_t count = m_Slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Slot& slot = m_Slots[i];
        if (!slot.stopped && !slot.running && slot.kind == SeqWaitKind::EndOfFrame &&
            frame >= slot.readyFrame)
            Resume(i);
    }
    m_InEndPass = false;
}

bool SequenceScheduler::IsReady(std::size_t index) {
    const Slot& slot = m_Slots[index];
    const SeqClock& clock = Clock();
    if (slot.stopped || slot.running || slot.kind == SeqWaitKind::EndOfFrame ||
        clock.frame < slot.readyFrame)
        return false;
    const SeqWait& wait = slot.seq.m_Handle.promise().Wait();
    // Written as "not below" so that a NaN duration resumes rather than waiting forever.
    switch (wait.kind) {
    case SeqWaitKind::GameSeconds:
        // An elapsed 0.9999995 s ends a 1 s wait, since the threshold is then 0.999999.
        return !(clock.gameTime - slot.waitStart < wait.seconds - TIME_TOLERANCE);
    case SeqWaitKind::RealSeconds:
        return !(clock.realTime - slot.waitStart < wait.seconds - TIME_TOLERANCE);
    case SeqWaitKind::Until:
    case SeqWaitKind::While: {
        if (!wait.predicate || !*wait.predicate)
            return true;
        // The predicate lives in the frame: while it runs, a Stop must not destroy the frame.
        m_Slots[index].running = true;
        // The predicate may start sequences and grow the list, so from here the slot is reached by
        // index and the reference above is no longer used; the wait itself is in the coroutine
        // frame and stays put.
        bool holds = false;
        bool failed = false;
        try {
            holds = (*wait.predicate)();
        } catch (...) {
            LogSequenceFailure("Sequence wait condition failed");
            failed = true;
        }
        const bool until = wait.kind == SeqWaitKind::Until;
        m_Slots[index].running = false;
        // A predicate that threw ends its sequence, and a Stop made while it ran only set the
        // flag, so this call destroys the frame.
        if (failed || m_Slots[index].stopped) {
            StopSlot(index);
            return false;
        }
        // Until resumes on true and While on false.
        return holds == until;
    }
    default:
        return true;
    }
}

void SequenceScheduler::Resume(std::size_t index) {
    Sequence::Handle root = m_Slots[index].seq.m_Handle;
    Sequence::promise_type& promise = root.promise();
    // The old wait is cleared first, so a step that suspends without setting a new one counts as a
    // next-frame wait rather than repeating the last.
    promise.SetWait({});
    m_Slots[index].running = true;
    promise.Leaf().resume();

    // The step may have started sequences, so the slot is looked up again by index.
    Slot& slot = m_Slots[index];
    slot.running = false;
    // Either the sequence was stopped during its own step or the outermost coroutine has ended, be
    // it normally or by an exception.
    if (slot.stopped || root.done()) {
        StopSlot(index);
        return;
    }
    const SeqClock& clock = Clock();
    slot.kind = promise.Wait().kind;
    const bool thisFrame = slot.kind == SeqWaitKind::EndOfFrame && !m_InEndPass;
    // In frame 7, waiting for the end of the frame gives 7 during ResumeFrame and 8 during
    // ResumeEndOfFrame; other waits give 8.
    slot.readyFrame = thisFrame ? clock.frame : clock.frame + 1;
    slot.waitStart = slot.kind == SeqWaitKind::RealSeconds ? clock.realTime : clock.gameTime;
}

void SequenceScheduler::StopSlot(std::size_t index) {
    Slot& slot = m_Slots[index];
    slot.stopped = true;
    m_HasStopped = true;
    if (slot.running)
        return;
    // Moved out first: local destructors may start or stop sequences and grow the list.
    Sequence doomed = std::move(slot.seq);
}

void SequenceScheduler::LeavePass() {
    if (--m_Depth > 0 || !m_HasStopped)
        return;
    m_HasStopped = false;
    // Stopped slots have already given up their frames, so erasing them runs no sequence code.
    std::erase_if(m_Slots, [](const Slot& slot) { return slot.stopped; });
}

} // namespace engine
