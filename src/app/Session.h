// What one run of the game owns (preference store, services, backend, world) and its frame
// step, shared by the desktop loop in DesktopSession.cpp and the page's loop in PageSession.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "harness/AutoPlayer.h"
#include "harness/PlayChecker.h"
#include "harness/ScriptRunner.h"
#include "harness/SessionRecorder.h"
#include "harness/Simulator.h"
#include "platform/audio/Mixer.h"
#include "platform/backend/Backend.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/core/ProcessLock.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/DesktopFacebook.h"
#include "platform/services/DesktopFirebase.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/DesktopLinks.h"
#include "platform/services/DesktopLocalNotifications.h"
#include "platform/services/DesktopRemoteConfig.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/WebPrefsStore.h"
#endif

namespace Orvo::app {

// The web build runs in a page: no command line, its own preference store and frame loop.
#if defined(__EMSCRIPTEN__)
constexpr bool IN_PAGE = true;
#else
constexpr bool IN_PAGE = false;
#endif

// Everything one run owns, torn down in reverse order of creation.
struct Runtime {
    // Released last, once the preference file is written for good.
    std::unique_ptr<engine::ProcessLock> prefsLock;
    std::unique_ptr<engine::FilePrefsStore> prefs;
#if defined(__EMSCRIPTEN__)
    std::unique_ptr<engine::WebPrefsStore> pagePrefs;
#endif
    std::unique_ptr<engine::MemoryPrefsStore> memoryPrefs;
    std::unique_ptr<engine::DesktopFirebase> firebase;
    std::unique_ptr<engine::DesktopFacebook> facebook;
    std::unique_ptr<engine::DesktopLocalNotifications> notifications;
    std::unique_ptr<engine::DesktopRemoteConfig> remoteConfig;
    std::unique_ptr<engine::DesktopAds> ads;
    std::unique_ptr<engine::DesktopLinks> links;
    std::unique_ptr<engine::DesktopGameServices> gameServices;
    std::unique_ptr<engine::Mixer> mixer;
    std::unique_ptr<engine::SdlAudio> audio;
    std::unique_ptr<engine::Backend> backend;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::World> world;

    ~Runtime();
};

// A folder removed with everything in it when the run ends.
struct TemporaryFolder {
    std::filesystem::path path;
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();
};

// One run: what it owns and its frame loop (the script, the bot and the designers'
// statistics around World::Tick), kept together so that a page's loop can outlive RunApp.
struct Session {
    // A replay's data folder: it outlives everything that writes into it.
    TemporaryFolder replayData;
    Options options;
    Runtime rt;
    std::unique_ptr<ScriptRunner> runner;
    std::unique_ptr<AutoPlayer> bot;
    std::unique_ptr<SimulationStats> stats;
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<PlayChecker> checker;
    int64_t frame = 0;
    // The exit status of a run that failed in a frame (0: the usual one for errors).
    int failStatus = 0;

    // Runs the next frame. False when the run is over, with `error` set when it failed.
    [[nodiscard]] bool Step(std::string& error);
    // A window asked from outside (SIGUSR1): the picture it shows, drawn whole, to the
    // --screenshot path, then the state document with the touch points on standard output.
    void Snapshot();
    // Writes the saves made so far as one replacement of the preference file; false when that
    // failed.
    bool FlushSaves();
    // When the display is lost in the middle of a frame and the process must end there: the
    // game in progress is saved as at a quit (a recording has its frames written already).
    void LeaveAtOnce();
};

// The exit status of a copy of the game started on a preference file that another copy uses
// (or whose lock cannot be taken).
constexpr int EXIT_PREFS_IN_USE = 3;

// Where the window was left, in the data folder.
constexpr const char* WINDOW_FILE = "window.json";

// The files the game replaces in its data folder: the start-up removes the temporary files of
// these names that killed runs left, and no other.
inline const std::vector<std::string> DATA_FOLDER_FILES = {
    "prefs.json", engine::DesktopGameServices::FILE_NAME,
    engine::DesktopLocalNotifications::FILE_NAME, WINDOW_FILE};

// Takes the lock beside the preference file, removes temporary files that killed runs left,
// and loads the file into a store whose saves of one frame are written together. Returns 0, or
// EXIT_PREFS_IN_USE after saying so on standard error (and, with a window, in a message box)
// when another copy holds the lock or the lock cannot be taken. A refused preference file
// gets no lock: it is never written, so the game plays on in memory.
int OpenFilePrefs(Runtime& rt, const std::filesystem::path& prefsPath,
                  const std::filesystem::path& dataDir, bool window);

// Prints the state document as one line on standard output.
void PrintState(engine::World& world);

// Leaving is a focus loss first, so the game in progress is saved as on a phone.
void Leave(engine::World& world);

} // namespace Orvo::app
