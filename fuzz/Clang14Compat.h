// Included before every source of the fuzz build. Clang 14 lacks C++20's parenthesised
// initialisation of aggregates, which the game uses for timed waits, so
// `engine::WaitSeconds(0.5)` is rewritten to the equivalent `engine::WaitSeconds{0.5}`.
// g++ builds never see this header.
#pragma once

#if defined(__clang__) && __clang_major__ < 16
#define WaitSeconds(...)                                                                           \
    WaitSeconds {                                                                                  \
        __VA_ARGS__                                                                                \
    }
#endif
