// Storage for sequence coroutine frames: frames are carved from chunks, kept on per-size free
// lists when they end and reused, so the sequences started all through play (a placement, a
// breaking cell) stop allocating once the busiest moment has been seen. Chunks are kept for
// the life of the process. Sanitizer builds hand every frame to the heap, so a frame used
// after it ended is still caught.
#pragma once

#include <cstddef>

namespace engine {

class FramePool {
public:
    static void* Allocate(std::size_t size);
    static void Free(void* frame, std::size_t size) noexcept;
    // False in sanitizer builds, where every frame comes from the heap.
    static bool Pooling();
    // Frames of this size or smaller are pooled; bigger ones go straight to the heap.
    static constexpr std::size_t MAX_POOLED = 4096;
    static constexpr std::size_t GRANULE = 64;
};

} // namespace engine
