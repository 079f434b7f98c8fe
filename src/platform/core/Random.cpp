/*
 * Produces repeatable random numbers from two separate streams, one for the game and one for
 * effects, so drawing effects never shifts the game's sequence. Seed fills both from one number,
 * and the first draw seeds with 0 if nobody has. The public methods only pick a stream; the shared
 * helpers do the arithmetic, so both streams follow the same rules.
 */
#include "platform/core/Random.h"

namespace engine {
namespace {

struct Stream {
    uint64_t s[4] = {};
};

struct State {
    Stream game;
    Stream effects;
    uint64_t seed = 0;
    bool seeded = false;
};

State& Rng() {
    static State state;
    return state;
}

// Advances x itself, so repeated calls give distinct words; a seeded state is therefore never all
// zero, which Next could not leave.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// The effects' stream starts from the seed mixed with a constant of its own, so its state
// shares nothing with the game's.
constexpr uint64_t EFFECTS_SALT = 0x5eed0f0e0f0ec7a5ull;

Stream& GameStream() {
    if (!Rng().seeded)
        Random::Seed(0);
    return Rng().game;
}

Stream& EffectsStream() {
    if (!Rng().seeded)
        Random::Seed(0);
    return Rng().effects;
}

uint64_t Next(Stream& stream) {
    uint64_t* s = stream.s;
    // The result is taken from the old state, before the steps below change it; their order
    // matters, as each uses words already updated.
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

// An empty or reversed range returns the minimum without drawing. For 1 to 7 the span is 6, and x
// = 0xC0000000 gives m = 4.5 * 2^32, so the high half is 4 and the result 5.
int RangeOf(Stream& stream, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Lemire's multiply-and-reject: unbiased and the same everywhere.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t x = Next(stream) >> 32;
    uint64_t m = x * span;
    uint64_t low = m & 0xffffffffull;
    // The costly remainder is needed only here, as the threshold is always below the span. For a
    // span of 6 it is 4, so low values 0 to 3 are drawn again.
    if (low < span) {
        const uint64_t threshold = (0x100000000ull - span) % span;
        while (low < threshold) {
            x = Next(stream) >> 32;
            m = x * span;
            low = m & 0xffffffffull;
        }
    }
    return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float ValueOf(Stream& stream) {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(Next(stream) >> 40) / 16777215.0f;
}

float Value01Of(Stream& stream) {
    // Dividing by 2^24 keeps the result below 1; both numbers fit a float exactly.
    return static_cast<float>(Next(stream) >> 40) / 16777216.0f;
}

} // namespace

void Random::Seed(uint64_t seed) {
    State& st = Rng();
    st.seed = seed;
    uint64_t x = seed;
    for (uint64_t& word : st.game.s)
        word = SplitMix(x);
    uint64_t y = seed ^ EFFECTS_SALT;
    for (uint64_t& word : st.effects.s)
        word = SplitMix(y);
    st.seeded = true;
}

uint64_t Random::CurrentSeed() {
    return Rng().seed;
}

uint64_t Random::NextBits() {
    return Next(GameStream());
}

int Random::Range(int minInclusive, int maxExclusive) {
    return RangeOf(GameStream(), minInclusive, maxExclusive);
}

float Random::value() {
    return ValueOf(GameStream());
}

float Random::Value01() {
    return Value01Of(GameStream());
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Takes one draw even when both bounds are equal.
    return minInclusive + (maxInclusive - minInclusive) * value();
}

uint64_t Random::Effects::NextBits() {
    return Next(EffectsStream());
}

int Random::Effects::Range(int minInclusive, int maxExclusive) {
    return RangeOf(EffectsStream(), minInclusive, maxExclusive);
}

float Random::Effects::value() {
    return ValueOf(EffectsStream());
}

float Random::Effects::Value01() {
    return Value01Of(EffectsStream());
}

float Random::Effects::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

} // namespace engine
