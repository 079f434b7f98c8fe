// Every clip of the game, built once at start-up from the descriptions in data/sounds/ and
// looked up by name ("click", "break_3"). Clips stay put until the process ends, so sources
// and the mixer can hold on to them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

class SoundBank {
public:
    static constexpr std::string_view PREFIX = "sounds/";

    // Builds every sound once; later calls do nothing. A description that fails is logged
    // and left out. Returns whether every sound built.
    static bool LoadAll();
    // The clip, or none (logged once per name) when there is no such sound.
    static const AudioClip* Get(std::string_view name);
    static std::vector<std::string> Names();
};

} // namespace engine
