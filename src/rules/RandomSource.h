// Where the rules take their random numbers from. The game hands in its one seedable source,
// so the spawner's draws are the same, in the same order, whether a game is played with its
// animations or by the rules alone.
#pragma once

namespace Orvo::rules {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A float in [0, 1], both ends included.
    virtual float Value() = 0;
    // An integer in [minInclusive, maxExclusive).
    virtual int Range(int minInclusive, int maxExclusive) = 0;
};

} // namespace Orvo::rules
