/*
 * Keeps one generator state for the process and takes each random value from NextBits, so integer
 * and float draws advance the same sequence. Adding, removing or reordering a draw therefore
 * changes the results that follow it for a given seed. An integer Range that is empty returns
 * before drawing and leaves the sequence where it was.
 */
#include "platform/core/Random.h"

namespace engine {
namespace {

struct State {
    uint64_t s[4] = {};
    uint64_t seed = 0;
};

State& Rng() {
    static State state;
    return state;
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

bool g_Seeded = false;

} // namespace

void Random::Seed(uint64_t seed) {
    State& st = Rng();
    st.seed = seed;
    uint64_t x = seed;
    // SplitMix advances x on each call, so the four words come from different inputs. Even seed 0
    // gives a state that is not all zero, which xoshiro could never leave.
    for (uint64_t& word : st.s)
        word = SplitMix(x);
    g_Seeded = true;
}

uint64_t Random::CurrentSeed() {
    return Rng().seed;
}

uint64_t Random::NextBits() {
    // Drawing before any Seed call gives the same sequence as seed 0.
    if (!g_Seeded)
        Seed(0);
    uint64_t* s = Rng().s;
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

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Lemire's multiply-and-reject: unbiased and the same everywhere.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t x = NextBits() >> 32;
    uint64_t m = x * span;
    uint64_t low = m & 0xffffffffull;
    if (low < span) {
        // Computed only when low is below span, which avoids the division on most draws. For a
        // span of 6 the threshold is 4, so low values 0 to 3 are drawn again.
        const uint64_t threshold = (0x100000000ull - span) % span;
        while (low < threshold) {
            x = NextBits() >> 32;
            m = x * span;
            low = m & 0xffffffffull;
        }
    }
    return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextBits() >> 40) / 16777215.0f;
}

float Random::Value01() {
    // The largest result is 16777215 / 16777216, which a float holds exactly, so 1 is never
    // returned.
    return static_cast<float>(NextBits() >> 40) / 16777216.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

} // namespace engine
