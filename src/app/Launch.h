// The steps of a run that the desktop and the page share, in the order their stories take
// them (DesktopSession.cpp, PageSession.cpp): what the command line asks for, a session with
// its world, the backend, the input and sound, the services, and the scene started with the
// harness's tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "harness/Script.h"
#include "platform/core/Result.h"
#include "platform/services/DesktopLinks.h"

namespace Orvo::app {

// Prints "tilvara: MESSAGE" on standard error; answers 2, the status of a bad command line or
// input.
int Fail(const std::string& message);

// What the command line asks for, with its script (or the recording to replay) and the seed
// of the run.
struct Launch {
    Options options;
    Script script;
    uint64_t seed = 0;
    // --help or --version: printed, nothing more to do.
    bool answered = false;
    // The line naming the language in use, logged as the start scene loads.
    std::string languageLine;
};

// Declares the build settings, reads the command line, applies the --settings file, loads the
// script or the recording and seeds the random source.
engine::Result<Launch> ReadLaunch(const std::vector<std::string>& args);

// Makes the first of `wanted` (most wanted first) that has a catalogue, or a parent with one,
// the language in use; English when none has. Answers the line that names the choice.
std::string UseLanguage(const std::vector<std::string>& wanted);

// A session for the launch, its world still to come.
std::unique_ptr<Session> NewSession(const Launch& launch);

// The session's world, made current, with the scenes registered; fails when the scene to
// start in is not one of them.
engine::Status OpenWorld(Session& session);

// A simulation keeps nothing: the tutorial is done and no file is touched.
void UseMemoryPrefs(Runtime& rt);

// --record: the session's input goes to the script file from the first frame on, and the
// preference file as it is now goes beside it, so the replay starts from the same game.
engine::Status StartRecording(Session& session, uint64_t seed);

// Opens the backend the session was given; fails when it cannot (no display).
engine::Status OpenBackend(Session& session, const std::filesystem::path& dataDir);

// The input system and the mixer as frame systems, and the sounds made while the first frames
// run; a window also gets the audio device, opened at once when `openAudio`.
void OpenInputAndSound(Session& session, bool openAudio);

// Every desktop stand-in of the outside services, from the build settings, in the data folder
// (none: nothing is kept), the simulated ad network's fill drawn from `seed`; fails for a
// setting the services cannot take.
engine::Status OpenServices(Session& session, const std::filesystem::path& dataDir, uint64_t seed,
                            engine::DesktopLinks::Options linkOptions);

// Loads the start scene and gives the session its script runner and, as the command line
// asks, the bot, the checker, the recorder and the designers' statistics.
engine::Status StartScene(Session& session, Launch& launch);

} // namespace Orvo::app
