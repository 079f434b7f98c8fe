#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/seq/FramePool.h"

namespace {

using engine::FramePool;

// A frame that ends is handed to the next frame of its size class; frames alive at the same
// time never share memory; sizes beyond the pooled range still work.
TEST(FramePoolTest, FreedFramesAreReusedWithinTheirClassAndLiveFramesNeverOverlap) {
    std::vector<void*> live;
    std::set<void*> seen;
    for (int i = 0; i < 40; ++i) {
        void* frame = FramePool::Allocate(200);
        std::memset(frame, i, 200); // the whole size is writable
        EXPECT_TRUE(seen.insert(frame).second);
        live.push_back(frame);
    }
    void* ended = live.back();
    live.pop_back();
    FramePool::Free(ended, 200);
    void* next = FramePool::Allocate(250); // the same class as 200: 193 to 256 bytes
    if (FramePool::Pooling()) {
        EXPECT_EQ(next, ended);
    }
    live.push_back(next);
    for (void* frame : live)
        FramePool::Free(frame, 200);

    void* big = FramePool::Allocate(FramePool::MAX_POOLED + 1);
    std::memset(big, 0, FramePool::MAX_POOLED + 1);
    FramePool::Free(big, FramePool::MAX_POOLED + 1);
}

} // namespace
