// The rules' random numbers taken from the one seedable source of the engine (its game
// stream), so that a seed plays the same game whether it is animated or played by the rules.
#pragma once

#include "platform/core/Random.h"
#include "rules/RandomSource.h"

namespace Orvo {

class RulesRandom final : public rules::RandomSource {
public:
    float Value() override { return engine::Random::value(); }
    int Range(int minInclusive, int maxExclusive) override {
        return engine::Random::Range(minInclusive, maxExclusive);
    }
    // One is enough: it keeps no state of its own.
    static RulesRandom& Get() {
        static RulesRandom random;
        return random;
    }
};

} // namespace Orvo
