#include "platform/seq/FramePool.h"

#include <array>
#include <mutex>
#include <new>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLING = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool POOLING = false;
#else
constexpr bool POOLING = true;
#endif
#else
constexpr bool POOLING = true;
#endif

constexpr std::size_t CLASSES = FramePool::MAX_POOLED / FramePool::GRANULE;

// A freed frame's first bytes link it to the next free frame of its class.
struct FreeFrame {
    FreeFrame* next;
};

// An empty class is refilled with a chunk of frames at once, so a new peak of running
// sequences allocates once per CHUNK frames rather than once per frame.
constexpr std::size_t CHUNK = 16;

struct Lists {
    std::mutex mutex;
    std::array<FreeFrame*, CLASSES> heads{};
};

// Made once and never destroyed: frames may still end while static objects are torn down
// at exit, and the chunks stay reachable until the process ends.
Lists& TheLists() {
    static Lists* lists = new Lists;
    return *lists;
}

// The class of a size, and the bytes every frame of that class is given.
std::size_t ClassOf(std::size_t size) {
    return (size + FramePool::GRANULE - 1) / FramePool::GRANULE - 1;
}

} // namespace

bool FramePool::Pooling() {
    return POOLING;
}

void* FramePool::Allocate(std::size_t size) {
    if (!POOLING || size == 0 || size > MAX_POOLED)
        return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    FreeFrame*& head = lists.heads[c];
    if (!head) {
        const std::size_t bytes = (c + 1) * GRANULE;
        auto* chunk = static_cast<unsigned char*>(::operator new(bytes* CHUNK));
        for (std::size_t i = 0; i < CHUNK; ++i) {
            auto* frame = reinterpret_cast<FreeFrame*>(chunk + i * bytes);
            frame->next = head;
            head = frame;
        }
    }
    FreeFrame* frame = head;
    head = frame->next;
    return frame;
}

void FramePool::Free(void* frame, std::size_t size) noexcept {
    if (!frame)
        return;
    if (!POOLING || size == 0 || size > MAX_POOLED) {
        ::operator delete(frame);
        return;
    }
    Lists& lists = TheLists();
    std::lock_guard lock(lists.mutex);
    FreeFrame*& head = lists.heads[ClassOf(size)];
    auto* free = static_cast<FreeFrame*>(frame);
    free->next = head;
    head = free;
}

} // namespace engine
