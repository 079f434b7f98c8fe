/*
 * Checks that a callable wrapper reports emptiness correctly and owns its captures through moves,
 * reassignment and clearing. A weak pointer to captured state shows when that state is released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/InplaceFunction.h"

namespace {

using engine::InplaceFunction;

TEST(InplaceFunctionTest, EmptySourcesMakeAnEmptyCallable) {
    // Both are real objects that hold nothing to call, so the wrapper must look inside them
    // instead of counting as filled.
    std::function<void()> none;
    void (*nullPointer)() = nullptr;
    EXPECT_FALSE(InplaceFunction<void()>{});
    EXPECT_FALSE(InplaceFunction<void()>{nullptr});
    EXPECT_FALSE(InplaceFunction<void()>{none});
    EXPECT_FALSE(InplaceFunction<void()>{nullPointer});

    std::function<int(int)> twice = [](int v) { return 2 * v; };
    InplaceFunction<int(int)> wrapped{twice};
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped(21), 42);
}

// The captured state moves with the callable and is destroyed exactly once, wherever the
// callable ends up (moved, reassigned, cleared).
TEST(InplaceFunctionTest, CapturesMoveAndAreReleasedOnce) {
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> watch = token;
    std::string text = "kept";
    // Moving the token in leaves the lambda as its sole owner, so the weak pointer expires exactly
    // when the capture is destroyed.
    InplaceFunction<std::string(int)> a = [token = std::move(token), text](int extra) {
        return text + std::to_string(*token + extra);
    };
    InplaceFunction<std::string(int)> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b(1), "kept8");
    EXPECT_EQ(watch.use_count(), 1);

    InplaceFunction<std::string(int)> c = [](int) { return std::string("other"); };
    c = std::move(b);
    EXPECT_EQ(c(2), "kept9");
    EXPECT_FALSE(watch.expired());
    c = nullptr;
    EXPECT_TRUE(watch.expired());
}

} // namespace
