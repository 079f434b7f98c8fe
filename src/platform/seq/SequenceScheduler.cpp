#include "platform/seq/SequenceScheduler.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine {

static_assert(sizeof(void*) != 8 || SequenceScheduler::SLOT_BYTES == 48);

// Marks a scheduler call that may hold slot indices; the last one to leave compacts the list.
class SchedulerPass {
public:
    explicit SchedulerPass(SequenceScheduler& scheduler) : m_scheduler(scheduler) {
        ++m_scheduler.m_depth;
    }
    ~SchedulerPass() { m_scheduler.LeavePass(); }
    SchedulerPass(const SchedulerPass&) = delete;
    SchedulerPass& operator=(const SchedulerPass&) = delete;

private:
    SequenceScheduler& m_scheduler;
};

namespace {
const SeqClock ZERO_CLOCK{};
} // namespace

SequenceScheduler::SequenceScheduler() {
    m_slots.reserve(RESERVED_SLOTS);
}

SequenceScheduler::~SequenceScheduler() {
    SchedulerPass pass(*this);
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        StopSlot(i);
}

const SeqClock& SequenceScheduler::Clock() const noexcept {
    return m_clock ? *m_clock : ZERO_CLOCK;
}

SequenceScheduler::Slot* SequenceScheduler::Find(SequenceId id) {
    return const_cast<Slot*>(std::as_const(*this).Find(id));
}

const SequenceScheduler::Slot* SequenceScheduler::Find(SequenceId id) const {
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), id,
                               [](const Slot& slot, SequenceId key) { return slot.id < key; });
    return it != m_slots.end() && it->id == id ? &*it : nullptr;
}

SequenceId SequenceScheduler::Start(const void* host, Sequence seq) {
    if (seq.Empty())
        return 0;
    SchedulerPass pass(*this);
    const SequenceId id = m_nextId++;
    m_slots.push_back(Slot{id, host, std::move(seq)});
    Resume(m_slots.size() - 1);
    return id;
}

void SequenceScheduler::Stop(SequenceId id) {
    SchedulerPass pass(*this);
    if (Slot* slot = Find(id))
        StopSlot(static_cast<std::size_t>(slot - m_slots.data()));
}

void SequenceScheduler::StopAll(const void* host) {
    SchedulerPass pass(*this);
    // Sequences started by the destructors of stopped ones are left running.
    const std::size_t count = m_slots.size();
    for (std::size_t i = 0; i < count; ++i)
        if (m_slots[i].host == host)
            StopSlot(i);
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
    const Slot* slot = Find(id);
    return slot && !slot->stopped;
}

std::size_t SequenceScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return !s.stopped; }));
}

std::size_t SequenceScheduler::RunningCount(const void* host) const {
    return static_cast<std::size_t>(std::count_if(
        m_slots.begin(), m_slots.end(), [&](auto& s) { return !s.stopped && s.host == host; }));
}

SequenceScheduler::NextResume SequenceScheduler::NextResumeTime() const {
    const SeqClock& clock = Clock();
    NextResume next{std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity(), false};
    for (const Slot& slot : m_slots) {
        if (slot.stopped || slot.seq.Empty())
            continue;
        const SeqWait& wait = slot.seq.m_handle.promise().Wait();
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
    const std::size_t count = m_slots.size();
    for (std::size_t i = 0; i < count; ++i)
        if (IsReady(i))
            Resume(i);
}

void SequenceScheduler::ResumeEndOfFrame() {
    SchedulerPass pass(*this);
    m_inEndPass = true;
    const std::uint64_t frame = Clock().frame;
    const std::size_t count = m_slots.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Slot& slot = m_slots[i];
        if (!slot.stopped && !slot.running && slot.kind == SeqWaitKind::EndOfFrame &&
            frame >= slot.readyFrame)
            Resume(i);
    }
    m_inEndPass = false;
}

bool SequenceScheduler::IsReady(std::size_t index) {
    const Slot& slot = m_slots[index];
    const SeqClock& clock = Clock();
    if (slot.stopped || slot.running || slot.kind == SeqWaitKind::EndOfFrame ||
        clock.frame < slot.readyFrame)
        return false;
    const SeqWait& wait = slot.seq.m_handle.promise().Wait();
    // Written as "not below" so that a NaN duration resumes rather than waiting forever.
    switch (wait.kind) {
    case SeqWaitKind::GameSeconds:
        return !(clock.gameTime - slot.waitStart < wait.seconds - TIME_TOLERANCE);
    case SeqWaitKind::RealSeconds:
        return !(clock.realTime - slot.waitStart < wait.seconds - TIME_TOLERANCE);
    case SeqWaitKind::Until:
    case SeqWaitKind::While: {
        if (!wait.predicate || !*wait.predicate)
            return true;
        // The predicate lives in the frame: while it runs, a Stop must not destroy the frame.
        m_slots[index].running = true;
        bool holds = false;
        bool failed = false;
        try {
            holds = (*wait.predicate)();
        } catch (...) {
            LogSequenceFailure("Sequence wait condition failed");
            failed = true;
        }
        const bool until = wait.kind == SeqWaitKind::Until;
        m_slots[index].running = false;
        if (failed || m_slots[index].stopped) {
            StopSlot(index);
            return false;
        }
        return holds == until;
    }
    default:
        return true;
    }
}

void SequenceScheduler::Resume(std::size_t index) {
    Sequence::Handle root = m_slots[index].seq.m_handle;
    Sequence::promise_type& promise = root.promise();
    promise.SetWait({});
    m_slots[index].running = true;
    promise.Leaf().resume();

    // The step may have started sequences, so the slot is looked up again by index.
    Slot& slot = m_slots[index];
    slot.running = false;
    if (slot.stopped || root.done()) {
        StopSlot(index);
        return;
    }
    const SeqClock& clock = Clock();
    slot.kind = promise.Wait().kind;
    const bool thisFrame = slot.kind == SeqWaitKind::EndOfFrame && !m_inEndPass;
    slot.readyFrame = thisFrame ? clock.frame : clock.frame + 1;
    slot.waitStart = slot.kind == SeqWaitKind::RealSeconds ? clock.realTime : clock.gameTime;
}

void SequenceScheduler::StopSlot(std::size_t index) {
    Slot& slot = m_slots[index];
    slot.stopped = true;
    m_hasStopped = true;
    if (slot.running)
        return;
    // Moved out first: local destructors may start or stop sequences and grow the list.
    Sequence doomed = std::move(slot.seq);
}

void SequenceScheduler::LeavePass() {
    if (--m_depth > 0 || !m_hasStopped)
        return;
    m_hasStopped = false;
    std::erase_if(m_slots, [](const Slot& slot) { return slot.stopped; });
}

} // namespace engine
