/*
 * Drives a SequenceScheduler with a fake clock and pins down the exact frame and pass in which
 * coroutine sequences start, resume, stop, fail and are freed. RunTo moves the clock, runs the
 * updates and then the two resume passes, keeping a pass letter current as it goes. The sequences
 * write notes stamped with that frame and letter into a Recorder, and Guard objects inside them
 * add a note when they are destroyed. Tests compare the resulting trace with literal strings, so
 * order matters as much as content. A recorder must outlive the sequences that note into it.
 */
#include "platform/core/Log.h"
#include "platform/seq/SequenceScheduler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Notes "what@<frame><pass>": f = in ResumeFrame, e = in ResumeEndOfFrame, u = outside both
// (the per-frame updates, or test code between frames).
struct Recorder {
    Recorder(const SeqClock* c, const char* p) : clock(c), pass(p) {}

    // Both pointers are read when a note is made, not when the recorder is built, so one recorder
    // follows the clock and the pass letter through the whole test.
    const SeqClock* clock;
    const char* pass;
    std::vector<std::string> trace;

    // A note "resumed" made in frame 40 while ResumeFrame runs is stored as "resumed@40f".
    void Note(const std::string& what) {
        trace.push_back(what + "@" + std::to_string(clock->frame) + *pass);
    }
};

// Lives as a local in a coroutine, so its note marks the moment that coroutine finishes, unwinds
// on an exception or has its suspended frame destroyed.
struct Guard {
    Recorder& rec;
    std::string name;
    ~Guard() { rec.Note("~" + name); }
};

class SequenceFixture : public ::testing::Test {
protected:
    // Failures reach the log, as a world sends them.
    SequenceFixture() {
        scheduler.SetClock(&clock);
        // IsLoggedOnceAndFinished reads these lines back through Log::RecentLines.
        SetSequenceFailureSink([](std::string_view line) { Log::Error(line); });
    }

    // Advances the fake clock to frame `last`, running every frame as the frame loop does.
    void RunTo(std::uint64_t last, const std::function<void()>& update = {}) {
        // The clock moves before anything runs, so updates and both passes of a frame see the same
        // time. Asking for a frame already reached does nothing and does not call `update`.
        while (clock.frame < last) {
            ++clock.frame;
            // Only game time is scaled. At scale 0.5, half a second of game time takes 60 frames,
            // while half a second of real time still takes 30.
            clock.gameTime += timeScale / 60.0;
            clock.realTime += 1.0 / 60.0;
            pass = 'u';
            // Frames before the last run without the update, so whatever it starts is started
            // once, in frame `last`, ahead of that frame's passes.
            if (update && clock.frame == last)
                update();
            pass = 'f';
            scheduler.ResumeFrame();
            pass = 'e';
            scheduler.ResumeEndOfFrame();
        }
        // Whatever a test does between two RunTo calls is stamped "u", with the number of the
        // frame just finished.
        pass = 'u';
    }

    SeqClock clock;
    double timeScale = 1.0;
    char pass = 'u';
    // Takes the addresses of `clock` and `pass`, which are declared above it and so outlive it.
    Recorder rec{&clock, &pass};
    // The hosts are used only for their addresses, as keys that group sequences for StopAll and
    // RunningCount; their values do not matter.
    int hostA = 0;
    int hostB = 0;
    SequenceScheduler scheduler; // last: frames that note into `rec` die before it
};

// GoogleTest accepts only letters and digits in these names and needs them to be unique, which the
// `name` fields of the case tables must respect.
template <typename C> std::string CaseName(const ::testing::TestParamInfo<C>& param) {
    return param.param.name;
}

// Awaits the same wait object `times` times, so a case with 2 also shows that a wait can be used
// again after it has resumed.
template <typename W> Sequence AwaitThenNote(Recorder& r, W wait, int times) {
    for (int i = 0; i < times; ++i)
        co_await wait;
    r.Note("resumed");
}

// Moves the making of a wait into ResumeFrame: `inner` has not run when it is passed in, and takes
// its first step only when awaited here, one frame later.
Sequence AfterNextFrame(Sequence inner) {
    co_await NextFrame{};
    co_await std::move(inner);
}

// Never finishes by itself, so a "~name" note proves that something stopped or destroyed it. The
// name is taken by value to keep it in the coroutine frame across suspensions.
Sequence Ticker(Recorder& r, std::string name) {
    Guard guard{r, name};
    for (;;) {
        co_await NextFrame{};
        r.Note(name);
    }
}

// Awaits a temporary whose predicate is too large for std::function's inline buffer.
Sequence WhileBeforeFrame25(Recorder& r) {
    // Only the first element is read; the other three make the captured state larger. The
    // predicate is first false in frame 25, hence "@25f".
    const std::array<std::uint64_t, 4> limit{25};
    co_await WaitWhile{[&r, limit] { return r.clock->frame < limit[0]; }};
    r.Note("resumed");
}

struct WaitCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing. They hand the wait by
    // value to the coroutine, which therefore depends on nothing inside the lambda.
    Sequence (*make)(Recorder&);
    double timeScale;
    const char* resumed; // "@<frame><pass>" of the resume, for a wait made in frame 10
};

// With 60 frames to the second, a wait of 0.5 made in frame 10 ends in frame 40, or in frame 70
// when game time runs at half speed. Zero, NaN, an empty predicate and one that is already true
// all still cost one frame.
const WaitCase WAIT_CASES[] = {
    {"NextFrame", [](Recorder& r) { return AwaitThenNote(r, NextFrame{}, 1); }, 1.0, "@11f"},
    {"NextFrameTwice", [](Recorder& r) { return AwaitThenNote(r, NextFrame{}, 2); }, 1.0, "@12f"},
    {"SecondsZero", [](Recorder& r) { return AwaitThenNote(r, WaitSeconds{0}, 1); }, 1.0, "@11f"},
    {"SecondsNaN", [](Recorder& r) { return AwaitThenNote(r, WaitSeconds{NAN}, 1); }, 1.0, "@11f"},
    {"SecondsHalf", [](Recorder& r) { return AwaitThenNote(r, WaitSeconds{0.5}, 1); }, 1.0, "@40f"},
    {"SecondsHalfAtHalfScale", [](Recorder& r) { return AwaitThenNote(r, WaitSeconds{0.5}, 1); },
     0.5, "@70f"},
    {"RealtimeHalfAtHalfScale", [](Recorder& r) { return AwaitThenNote(r, WaitRealtime{0.5}, 1); },
     0.5, "@40f"},
    {"UntilAlreadyTrue",
     [](Recorder& r) { return AwaitThenNote(r, WaitUntil{[] { return true; }}, 1); }, 1.0, "@11f"},
    {"UntilFrame20",
     [](Recorder& r) {
         // Capturing `r` by reference binds to the recorder it refers to, not to the parameter, so
         // the predicate stays valid after this lambda has returned.
         return AwaitThenNote(r, WaitUntil{[&r] { return r.clock->frame >= 20; }}, 1);
     },
     1.0, "@20f"},
    {"UntilEmpty", [](Recorder& r) { return AwaitThenNote(r, WaitUntil{}, 1); }, 1.0, "@11f"},
    {"WhileBeforeFrame25", WhileBeforeFrame25, 1.0, "@25f"},
    {"EndOfFrame", [](Recorder& r) { return AwaitThenNote(r, EndOfFrame{}, 1); }, 1.0, "@10e"},
    // The second wait is made inside ResumeEndOfFrame, so it lasts to the next frame's end.
    {"EndOfFrameTwice", [](Recorder& r) { return AwaitThenNote(r, EndOfFrame{}, 2); }, 1.0, "@11e"},
};

class SequenceWaitTest : public SequenceFixture, public ::testing::WithParamInterface<WaitCase> {};

// The same wait resumes on the same frame whether it was made in the per-frame updates of frame
// 10 or inside that frame's ResumeFrame (as a child of a sequence waiting since frame 9).
TEST_P(SequenceWaitTest, ResumesOnPinnedFrame) {
    const WaitCase& c = GetParam();
    timeScale = c.timeScale;
    Recorder inPass{&clock, &pass};
    // Started in frame 9, the wrapper resumes in frame 10's ResumeFrame and makes the wait there.
    RunTo(9, [&] { scheduler.Start(&hostA, AfterNextFrame(c.make(inPass))); });
    RunTo(10, [&] { scheduler.Start(&hostA, c.make(rec)); });
    // Frame 100 lies well past the latest expected resume, frame 70, so both sequences have
    // finished before the local `inPass` goes away.
    RunTo(100);
    const std::vector<std::string> expected{std::string("resumed") + c.resumed};
    EXPECT_EQ(rec.trace, expected) << "made in the updates";
    EXPECT_EQ(inPass.trace, expected) << "made inside ResumeFrame";
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SequenceWaits, SequenceWaitTest, ::testing::ValuesIn(WAIT_CASES),
                         CaseName<WaitCase>);

Sequence NoteThenWait(Recorder& r) {
    r.Note("first step");
    co_await NextFrame{};
    r.Note("second step");
}

Sequence FinishesAtOnce(Recorder& r) {
    r.Note("only step");
    co_return;
}

TEST_F(SequenceFixture, StartRunsFirstStepAtOnce) {
    RunTo(10);
    const SequenceId waiting = scheduler.Start(&hostA, NoteThenWait(rec));
    EXPECT_EQ(rec.trace, std::vector<std::string>{"first step@10u"});
    EXPECT_TRUE(scheduler.IsRunning(waiting));

    const SequenceId finished = scheduler.Start(&hostB, FinishesAtOnce(rec));
    // A sequence that ends within Start still gets a real id; 0 is what Start returns for an empty
    // Sequence, which is not counted either.
    EXPECT_NE(finished, 0u);
    EXPECT_FALSE(scheduler.IsRunning(finished));
    EXPECT_EQ(scheduler.Start(&hostA, Sequence{}), 0u);
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_EQ(scheduler.RunningCount(&hostA), 1u);
    EXPECT_EQ(scheduler.RunningCount(&hostB), 0u);

    RunTo(11);
    EXPECT_EQ(rec.trace.back(), "second step@11f");
    EXPECT_FALSE(scheduler.IsRunning(waiting));
}

Sequence Child(Recorder& r) {
    Guard guard{r, "child"};
    r.Note("child start");
    co_await NextFrame{};
    r.Note("child end");
}

// The final wait keeps the parent suspended after its children, so it is still unfinished when the
// trace is compared.
Sequence Parent(Recorder& r, int children) {
    r.Note("parent start");
    for (int i = 0; i < children; ++i)
        co_await Child(r);
    r.Note("parent after children");
    co_await WaitSeconds{1.0};
}

TEST_F(SequenceFixture, ChildRunsInlineAndParentResumesInSamePass) {
    RunTo(10, [&] { scheduler.Start(&hostA, Parent(rec, 2)); });
    RunTo(12);
    // In frame 11 the first child ends and is destroyed before the second begins, all in one pass.
    // Each child costs one frame and the hand-over between them costs none.
    EXPECT_EQ(rec.trace,
              (std::vector<std::string>{"parent start@10u", "child start@10u", "child end@11f",
                                        "~child@11f", "child start@11f", "child end@12f",
                                        "~child@12f", "parent after children@12f"}));
}

TEST_F(SequenceFixture, StoppingParentDestroysWaitingChild) {
    RunTo(10);
    const SequenceId parent = scheduler.Start(&hostA, Parent(rec, 1));
    scheduler.Stop(parent);
    EXPECT_EQ(rec.trace.back(), "~child@10u");
    EXPECT_FALSE(scheduler.IsRunning(parent));
    RunTo(12);
    // Still just "parent start", "child start" and "~child": neither coroutine was resumed after
    // the stop.
    EXPECT_EQ(rec.trace.size(), 3u);
}

enum class StopHow { Self, Host, Other };

// Waits a frame, then stops itself, its whole host or the sequence `target`, and keeps running.
Sequence Stopper(Recorder& r, SequenceScheduler& s, const void* host, const SequenceId& target,
                 StopHow how, std::string name) {
    // For Self and Host the last note must never appear, since the frame is destroyed at the
    // second wait. For Other the sequence carries on to its end.
    Guard guard{r, name};
    co_await NextFrame{};
    if (how == StopHow::Host)
        s.StopAll(host);
    else
        s.Stop(target);
    r.Note(name + " ran on");
    co_await NextFrame{};
    r.Note(name + " resumed after stop");
}

Sequence StopsFromPredicate(Recorder& r, SequenceScheduler& s, const SequenceId& self) {
    Guard guard{r, "p"};
    // The predicate stops the sequence that is waiting on it and then keeps using its captures,
    // which refer into that sequence's frame. The frame must therefore last until the predicate
    // returns; the `true` it returns must not resume the sequence.
    co_await WaitUntil{[&] {
        s.Stop(self);
        r.Note("predicate ran on");
        return true;
    }};
    r.Note("p resumed");
}

// A stopped sequence finishes its step and its frame goes once it has suspended; a suspended
// one stopped from a running sequence goes at once and is not resumed later in the pass.
TEST_F(SequenceFixture, StopsDuringPassWaitForTheRunningStep) {
    int hostC = 0;
    SequenceId self = 0;
    SequenceId victim = 0;
    SequenceId polled = 0;
    // `self`, `victim` and `polled` are passed by reference before Start has assigned them. That
    // works because the coroutines read them only in frame 11, after their first wait.
    RunTo(10, [&] {
        self = scheduler.Start(&hostA, Stopper(rec, scheduler, &hostA, self, StopHow::Self, "s"));
        scheduler.Start(&hostB, Stopper(rec, scheduler, &hostB, 0, StopHow::Host, "h"));
        scheduler.Start(&hostC, Stopper(rec, scheduler, &hostC, victim, StopHow::Other, "o"));
        victim = scheduler.Start(&hostC, Ticker(rec, "victim"));
        polled = scheduler.Start(&hostC, StopsFromPredicate(rec, scheduler, polled));
    });
    // Shares hostB with "h" and was started after it, so "h" destroys it in frame 11 before it has
    // ticked once.
    const SequenceId bystander = scheduler.Start(&hostB, Ticker(rec, "b"));
    RunTo(12);
    // Sequences run in the order they were started. "~b" and "~victim" come before the "ran on"
    // note of the sequence that stopped them, while "~s" and "~h" come after their own.
    EXPECT_EQ(rec.trace, (std::vector<std::string>{"s ran on@11f", "~s@11f", "~b@11f",
                                                   "h ran on@11f", "~h@11f", "~victim@11f",
                                                   "o ran on@11f", "predicate ran on@11f", "~p@11f",
                                                   "o resumed after stop@12f", "~o@12f"}));
    EXPECT_FALSE(scheduler.IsRunning(self));
    EXPECT_FALSE(scheduler.IsRunning(victim));
    EXPECT_FALSE(scheduler.IsRunning(polled));
    EXPECT_FALSE(scheduler.IsRunning(bystander));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

Sequence HoldsToken(std::shared_ptr<int> token) {
    co_await NextFrame{};
    ++*token;
}

TEST_F(SequenceFixture, StoppingAndDestroyingFreeFrames) {
    RunTo(10);
    scheduler.Start(&hostA, Ticker(rec, "a1"));
    scheduler.Start(&hostA, Ticker(rec, "a2"));
    const SequenceId b = scheduler.Start(&hostB, Ticker(rec, "b"));
    scheduler.StopAll(&hostA);
    EXPECT_EQ(rec.trace, (std::vector<std::string>{"~a1@10u", "~a2@10u"}));
    EXPECT_EQ(scheduler.RunningCount(&hostA), 0u);
    EXPECT_TRUE(scheduler.IsRunning(b));
    // Stopping 0 or an id that was never handed out must change nothing; "b" still ticks in the
    // next frame.
    scheduler.Stop(0);
    scheduler.Stop(12345);
    RunTo(11);
    EXPECT_EQ(rec.trace.back(), "b@11f");

    {
        SequenceScheduler other;
        other.Start(&hostA, Ticker(rec, "other"));
    }
    // Destroying a scheduler destroys the frames still suspended in it.
    EXPECT_EQ(rec.trace.back(), "~other@11u");

    // Never-started sequences: only the parameters live in the frame yet.
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    {
        Sequence seq = HoldsToken(first);
        seq = HoldsToken(second);
        // Assigning over a sequence destroyed its old frame and the token copy held there.
        // `second` counts 2: the local and the one in the new frame.
        EXPECT_EQ(first.use_count(), 1);
        EXPECT_EQ(second.use_count(), 2);
        Sequence moved = std::move(seq);
        EXPECT_TRUE(seq.Empty());
    }
    EXPECT_EQ(second.use_count(), 1);
}

enum class Fault { FirstStep, AfterWait, Child, CaughtChild, Predicate };

Sequence Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

// Each fault leaves at a different point, and "finished" is noted only if the sequence gets past
// it. CaughtChild is the one that does.
Sequence Faulty(Recorder& r, Fault fault) {
    Guard guard{r, "faulty"};
    if (fault == Fault::FirstStep)
        throw std::runtime_error("boom");
    if (fault == Fault::AfterWait) {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    if (fault == Fault::Child)
        co_await Throws();
    if (fault == Fault::CaughtChild) {
        try {
            co_await Throws();
        } catch (const std::exception& e) {
            r.Note(std::string("caught ") + e.what());
        }
    }
    if (fault == Fault::Predicate)
        co_await WaitUntil{[]() -> bool { throw std::runtime_error("boom"); }};
    r.Note("finished");
}

struct FaultCase {
    const char* name;
    Fault fault;
    const char* logLine; // nullptr: nothing logged
    std::vector<std::string> trace;
};

// A child's exception surfaces in the parent at its co_await, in the same pass. A throwing
// predicate is logged with its own wording, and is first called in frame 11, as a wait made in
// frame 10 is not tested that same frame.
const FaultCase FAULT_CASES[] = {
    {"FirstStep", Fault::FirstStep, "Sequence failed: boom", {"~faulty@10u"}},
    {"AfterWait", Fault::AfterWait, "Sequence failed: boom", {"~faulty@11f"}},
    {"Child", Fault::Child, "Sequence failed: boom", {"~faulty@11f"}},
    {"CaughtChild",
     Fault::CaughtChild,
     nullptr,
     {"caught boom@11f", "finished@11f", "~faulty@11f"}},
    {"Predicate", Fault::Predicate, "Sequence wait condition failed: boom", {"~faulty@11f"}},
};

class SequenceFaultTest : public SequenceFixture,
                          public ::testing::WithParamInterface<FaultCase> {};

// A throwing sequence is finished with one error line; the others keep running.
TEST_P(SequenceFaultTest, IsLoggedOnceAndFinished) {
    const FaultCase& c = GetParam();
    // The log is shared between tests, so older lines are dropped before the exact comparison
    // below.
    Log::ClearRecent();
    Recorder other{&clock, &pass};
    const SequenceId bystander = scheduler.Start(&hostB, Ticker(other, "bystander"));
    SequenceId faulty = 0;
    RunTo(10, [&] { faulty = scheduler.Start(&hostA, Faulty(rec, c.fault)); });
    RunTo(12);
    EXPECT_EQ(rec.trace, c.trace);
    EXPECT_FALSE(scheduler.IsRunning(faulty));
    EXPECT_TRUE(scheduler.IsRunning(bystander));
    EXPECT_EQ(other.trace.back(), "bystander@12f");
    const std::vector<std::string> lines = Log::RecentLines();
    if (c.logLine)
        EXPECT_EQ(lines, std::vector<std::string>{c.logLine});
    else
        EXPECT_TRUE(lines.empty());
    // `other` is a local and dies before the fixture's scheduler. Without this stop, the ticker's
    // Guard would later note into a destroyed recorder.
    scheduler.Stop(bystander);
}

INSTANTIATE_TEST_SUITE_P(SequenceFaults, SequenceFaultTest, ::testing::ValuesIn(FAULT_CASES),
                         CaseName<FaultCase>);

Sequence Spawned(Recorder& r) {
    r.Note("spawned 1");
    co_await NextFrame{};
    r.Note("spawned 2");
    co_await EndOfFrame{};
    r.Note("spawned 3");
}

// Increments the caller's variable by reference, so that variable must live as long as the
// sequence can still be resumed.
Sequence Counts(int& counter) {
    for (;;) {
        co_await NextFrame{};
        ++counter;
    }
}

// Starts one traced sequence and enough others to regrow the slot list mid-pass.
Sequence Spawner(Recorder& r, SequenceScheduler& s, int& counter) {
    co_await NextFrame{};
    const SequenceId spawned = s.Start(nullptr, Spawned(r));
    r.Note(s.IsRunning(spawned) ? "spawner after start" : "spawned not running");
    // Together with the sequences already running, this exceeds RESERVED_SLOTS while ResumeFrame
    // is still going through them.
    for (std::size_t i = 0; i < SequenceScheduler::RESERVED_SLOTS; ++i)
        s.Start(nullptr, Counts(counter));
    co_await NextFrame{};
    r.Note("spawner 2");
}

TEST_F(SequenceFixture, SequencesStartedInsideAPassWaitForTheirNextPass) {
    int counter = 0;
    RunTo(10, [&] { scheduler.Start(&hostA, Spawner(rec, scheduler, counter)); });
    RunTo(11);
    EXPECT_EQ(counter, 0);
    // The two extra are the spawner and the traced sequence.
    EXPECT_EQ(scheduler.RunningCount(), SequenceScheduler::RESERVED_SLOTS + 2);
    RunTo(12);
    EXPECT_EQ(rec.trace,
              (std::vector<std::string>{"spawned 1@11f", "spawner after start@11f", "spawner 2@12f",
                                        "spawned 2@12f", "spawned 3@12e"}));
    // Each counter ticked exactly once: none in frame 11, where it was started, and none skipped
    // in frame 12.
    EXPECT_EQ(counter, static_cast<int>(SequenceScheduler::RESERVED_SLOTS));
    // A null host is a key like the others and reaches the sequences started with nullptr.
    scheduler.StopAll(nullptr);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

} // namespace
} // namespace engine
