// What a runtime backend provides to the frame loop. Every backend must:
//   Open           make its window or off-screen surface (false with an error text if not);
//                  a page's backend may leave part of it to FinishOpening;
//   PumpEvents     turn OS events into touches, the back key, focus changes and quit;
//   WaitFrame      pace the loop and answer the seconds the next frame advances; it is told
//                  how long the world has no work, and may sleep on events until then;
//   Draw           show the frame if its picture differs from the one shown (or the
//                  window was exposed or resized);
//   ReadPixels     the last drawn picture, for screenshots;
//   failure        why the display cannot go on (an X error), once that happened.
// The headless backend pumps nothing, never waits, and answers exactly 1/60 s per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Result.h"

namespace engine {

class World;
class InputSystem;
class Image;

struct BackendConfig {
    std::string title = "Tilvara";
    int windowWidth = 450;
    int windowHeight = 800;
    bool fullscreen = false;
    // Where the window's place is remembered between runs; empty: nowhere.
    std::string windowPlacementFile;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Status Open(const BackendConfig& config) = 0;
    virtual void PumpEvents(World& world, InputSystem& input) = 0;
    virtual bool quitRequested() const = 0;
    virtual double WaitFrame(double idleSeconds) = 0;
    virtual void Draw(World& world) = 0;
    [[nodiscard]] virtual bool ReadPixels(Image& out) = 0;
    // For a loop driven from outside (a page's animation frames): what Open left to do,
    // done in a task of its own before the first frame.
    virtual Status FinishOpening() { return {}; }
    // For a loop driven from outside (a page's animation frames): how many frames to run
    // now, given how long the world has no work; 0 while it is idle and nothing changed.
    virtual int FramesDue(double idleSeconds) {
        (void)idleSeconds;
        return 1;
    }
    // The output cannot be seen (a minimised or hidden window).
    virtual bool hidden() const { return false; }
    // Frames actually presented so far (a still picture presents none).
    virtual uint64_t presentedFrames() const { return 0; }
    // True once after the process was asked, from outside, for a snapshot of what it shows
    // (a window's SIGUSR1).
    virtual bool TakeSnapshotRequest() { return false; }
    // Why the display cannot go on (a request it refused); empty while it works. The run ends
    // after the frame, leaving as a quit does.
    virtual std::string failure() const { return {}; }
    // What to do when the display is lost in the middle of a call and the process must end
    // there, before another frame: save the game in progress.
    virtual void SetEmergencySave(std::function<void()> save) { (void)save; }
};

} // namespace engine
