// The one source of randomness of the game. Every draw goes through it, so a game replays
// exactly from its seed and its input. The generator (xoshiro256**) and the mapping to
// ranges are our own, so results are the same with every compiler and standard library.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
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
};

} // namespace engine
