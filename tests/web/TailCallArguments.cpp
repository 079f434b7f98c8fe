// A check of the web build's code generation, built with the game's compile options and run
// under Node by the page tests (web/test/codegen.test.mjs).
//
// A struct passed by value from a call in tail position must reach the callee intact. With the
// tail-call feature on, clang 14 emits such a call as a WebAssembly tail call but leaves the
// argument's copy in the caller's stack frame, which the tail call has already released: the
// callee's own frame then lies over the copy. The game met it as a remote configuration whose
// fetch status arrived as garbage through a std::function. The web build compiles with
// -fno-optimize-sibling-calls, which keeps such calls ordinary calls; without it this check
// fails at -O2, -Os and -Oz alike.
//
// A sequence resumes the one it waited for with a tail call all the same (symmetric transfer,
// which the coroutine lowering marks musttail): a long chain of sequences that finish at once
// must not grow the call stack, or the chain overflows it.
//
// Prints what went wrong and exits 1; exits 0 when every value arrives and the chain ends.
#include "platform/seq/Coro.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

namespace tailcheck {

namespace coro = engine::coro;

struct Record {
    int64_t a, b, c, d;
};

int failures = 0;

// Fills its own frame before it reads the record: where the record's copy was left in a frame
// that is already released, this overwrites it.
__attribute__((noinline)) void Receive(Record record, const char* how) {
    volatile unsigned char scratch[256];
    for (auto& byte : scratch)
        byte = 0xAB;
    if (record.a != 1 || record.b != 2 || record.c != 3 || record.d != 4) {
        std::printf(
            "%s: the record arrived as %llx %llx %llx %llx\n", how,
            static_cast<unsigned long long>(record.a), static_cast<unsigned long long>(record.b),
            static_cast<unsigned long long>(record.c), static_cast<unsigned long long>(record.d));
        ++failures;
    }
}

// The struct is copied for the call, which is the last thing the function does.
__attribute__((noinline)) void Forward(const Record& record) {
    Receive(record, "a direct call");
}

// The least a sequence needs: started when awaited, it hands control back to its awaiter
// from its final suspend point by returning the awaiter's handle.
struct Step {
    struct promise_type {
        coro::coroutine_handle<> awaiter;
        int value = 0;

        Step get_return_object() {
            return Step{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<>
            await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                return h.promise().awaiter;
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_value(int v) { value = v; }
        void unhandled_exception() { std::terminate(); }
    };

    explicit Step(coro::coroutine_handle<promise_type> h) : handle(h) {}
    Step(Step&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    Step& operator=(Step&&) = delete;
    ~Step() {
        if (handle)
            handle.destroy();
    }

    bool await_ready() { return false; }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> awaiter) {
        handle.promise().awaiter = awaiter;
        return handle;
    }
    int await_resume() { return handle.promise().value; }

    coro::coroutine_handle<promise_type> handle;
};

Step One() {
    co_return 1;
}

// Each step goes into One and back through two tail calls; as ordinary calls, the chain
// below is deeper than the engine's call stack. (It is kept well short of the 5 MB data
// stack: clang 14 releases a resume function's frame on that stack only after its tail
// call, so a transfer from a function that has such a frame holds it until the resume that
// started the chain returns.)
Step Count(int steps) {
    int total = 0;
    for (int i = 0; i < steps; ++i)
        total += co_await One();
    co_return total;
}

// Runs a sequence to its end from ordinary code.
struct Driver {
    struct promise_type {
        Driver get_return_object() { return {}; }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

Driver Run(int steps, int& result) {
    result = co_await Count(steps);
}

} // namespace tailcheck

int main() {
    using namespace tailcheck;
    const Record record{1, 2, 3, 4};
    Forward(record);
    // std::function's invoker forwards its argument by value in the same way.
    std::function<void(Record)> callback = [](Record r) { Receive(r, "through std::function"); };
    callback(record);

    constexpr int kSteps = 50'000;
    int counted = 0;
    Run(kSteps, counted);
    if (counted != kSteps) {
        std::printf("a chain of %d sequences counted %d\n", kSteps, counted);
        ++failures;
    }

    if (failures == 0)
        std::printf("struct arguments of tail calls arrive intact; a chain of %d sequences "
                    "ran without growing the call stack\n",
                    kSteps);
    return failures == 0 ? 0 : 1;
}
