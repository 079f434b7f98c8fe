/*
 * Keeps one process-wide total that only goes up, so callers read it before and after a stretch of
 * work and subtract. With glibc, the C allocation functions add one and forward to the library's
 * own __libc_ entry points; otherwise operator new adds one and takes its memory from malloc.
 * Frees pass through uncounted.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace {
// Initialized at compile time because malloc can run before dynamic initializers do.
constinit std::atomic<uint64_t> g_Allocations{0};

// Runs inside malloc, so it must not allocate, or it would call itself without end.
void Count() {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

uint64_t bench::AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// The C library's allocation functions are replaced, so every heap allocation of the process
// counts: the game's, the standard library's (operator new calls malloc) and the libraries'.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    // One request counts once, even if the block shrinks or stays in place.
    Count();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16, so
    // 24 is refused, uncounted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    __libc_free(p);
}
}
#else
// Sanitizer builds keep their own allocator: only operator new is counted there.
void* operator new(std::size_t size) {
    Count();
    // malloc(0) may return null, which would be mistaken here for exhausted memory.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
