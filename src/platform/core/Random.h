// The one source of randomness of the game. Every draw goes through it, so a game replays
// exactly from its seed and its input. The generator (xoshiro256**) and the mapping to
// ranges are our own, so results are the same with every compiler and standard library.
//
// One seed drives two streams. The plain functions draw from the game's stream: what the
// rules decide (the spawner's kinds and colours). `Random::Effects` draws from a second
// stream derived from the same seed, for what is only seen or heard (particles, the grey-out,
// voices, which tiles or reminder texts show). Effects may run or not, or run a different
// number of frames, without moving the game's stream, so a game is the same whether it is
// played with every animation or by its rules alone.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // Seeds both streams.
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1], both ends included.
    static float value();
    // A float in [0, 1).
    static float Value01();
    static uint64_t NextBits();

    // The same draws from the effects' stream.
    struct Effects {
        static int Range(int minInclusive, int maxExclusive);
        static float Range(float minInclusive, float maxInclusive);
        static float value();
        static float Value01();
        static uint64_t NextBits();
    };
};

} // namespace engine
