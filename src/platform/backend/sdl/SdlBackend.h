// The desktop backend over SDL2: a resizable portrait window, a GPU renderer with vsync, the
// game's picture drawn straight into the window's drawable at its own pixel size (centred
// at the game's shape), only when it changed, and the window's events turned into touches,
// the back key, focus changes and quit. Frames are paced by a FramePacer, sleeping on events.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/backend/FramePacer.h"
#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlRenderer;
class DrawPass;
class PictureFingerprint;

class SdlBackend final : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    bool Open(const BackendConfig& config, std::string& error) override;
    void PumpEvents(World& world, InputSystem& input) override;
    bool quitRequested() const override { return m_Quit; }
    double WaitFrame(double idleSeconds) override;
    int FramesDue(double idleSeconds) override;
    void Draw(World& world) override;
    bool ReadPixels(Image& out) override;
    uint64_t presentedFrames() const override { return m_Presented; }
    // The window is minimised or hidden: nothing is drawn and frames come a few a second.
    bool hidden() const override;

private:
    static int WatchEvent(void* self, SDL_Event* event);
    double Now() const;
    // Draws the frame into the window's back buffer (not presented).
    void RenderFrame(World& world);
    void SleepUntil(double wakeAt, double notBefore);
    Vec2 ToGame(Vec2 windowPoint) const;
    void SetFocus(World& world, bool focus);
    int FingerSlot(int64_t sdlFinger, bool create);

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    std::unique_ptr<SdlRenderer> m_Drawer;
    std::unique_ptr<DrawPass> m_DrawPass;
    std::unique_ptr<PictureFingerprint> m_Fingerprint;
    FramePacer m_Pacer;
    uint64_t m_ShownFingerprint = 0;
    uint64_t m_Presented = 0;
    int m_OutputWidth = 0;
    int m_OutputHeight = 0;
    int m_SkippedBehind = 0;
    int m_StepsLeft = 0;           // frames of this animation frame still to run (page)
    double m_PresentSeconds = 0.0; // running mean of how long a present takes
    bool m_Exposed = true;         // the window needs its picture again, changed or not
    bool m_PictureChanged = true;  // the last frame looked at showed something new
    bool m_PresentedLast = false;
    bool m_ReportFirstPresent = false;
    World* m_LastWorld = nullptr;
    bool m_Quit = false;
    bool m_Focused = true;
    bool m_MouseDown = false;
    // The window shows once its first picture is up.
    bool m_Shown = false;
    std::string m_PlacementFile;
    std::map<int64_t, int> m_Fingers;
};

} // namespace engine
