// A sound ready to play: mono float samples at the mixer's rate, made once at start-up and
// shared by every source that plays it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr int SAMPLE_RATE = 44100;

    std::string name;
    std::vector<float> samples;

    std::size_t sampleCount() const { return samples.size(); }
    // Seconds.
    float length() const { return static_cast<float>(samples.size()) / SAMPLE_RATE; }
};

} // namespace engine
