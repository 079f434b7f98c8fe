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
    // The same, on a worker thread, so start-up does not wait for it: the clips exist at
    // once (Get works), but sound only while Ready(). FinishLoading waits for the worker and
    // writes the log lines on the calling thread, so their place in the log is fixed. The
    // web build has no worker: StartLoading only names the clips and FinishLoading builds them.
    // Without `withSamples` (a run with no sound device) no sample is made: FinishLoading
    // checks each description and takes its clip's length, which is all a silent mixer needs,
    // and logs as a built bank does.
    static void StartLoading(bool withSamples = true);
    static bool FinishLoading();
    // Builds for about `seconds` (at least one piece: a note or a stretch of an effect), for
    // a page that must hand the browser back its thread; with a worker, only looks whether it
    // is done. True once the bank is finished (as FinishLoading leaves it).
    static bool ContinueLoading(double seconds);
    static bool Ready();
    // Whether `clip` is one of the bank's (a clip of the bank is silent until Ready()).
    static bool Owns(const AudioClip* clip);
    // The clip, or none (logged once per name) when there is no such sound.
    static const AudioClip* Get(std::string_view name);
    static std::vector<std::string> Names();
};

} // namespace engine
