// The desktop backend over SDL2: a resizable portrait window, a GPU renderer with vsync, the
// game's picture drawn straight into the window's drawable at its own pixel size (centred
// at the game's shape), only when it changed, and the window's events turned into touches,
// the back key, focus changes and quit. Frames are paced by a FramePacer, sleeping on events.
// Where only changed regions can be presented (RegionPresent), a frame redraws and presents
// only the rectangles whose draw calls changed since the last picture (DamageRegion).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/FramePacer.h"
#include "platform/backend/sdl/RegionPresent.h"
#include "platform/backend/sdl/WindowPlacement.h"
#include "platform/backend/sdl/X11Display.h"
#include "platform/core/Math.h"
#include "platform/render/DamageRegion.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlRenderer;
class DrawPass;
class PictureFingerprint;

class SdlBackend final : public Backend, private X11ErrorListener {
public:
    SdlBackend();
    ~SdlBackend() override;

    Status Open(const BackendConfig& config) override;
    Status FinishOpening() override;
    void PumpEvents(World& world, InputSystem& input) override;
    bool quitRequested() const override { return m_Quit; }
    double WaitFrame(double idleSeconds) override;
    int FramesDue(double idleSeconds) override;
    void Draw(World& world) override;
    bool ReadPixels(Image& out) override;
    uint64_t presentedFrames() const override { return m_Presented; }
    bool TakeSnapshotRequest() override;
    // The window is minimised or hidden: nothing is drawn and frames come a few a second.
    bool hidden() const override;
    std::string failure() const override { return m_Failure; }
    void SetEmergencySave(std::function<void()> save) override {
        m_EmergencySave = std::move(save);
    }

private:
    static int WatchEvent(void* self, SDL_Event* event);
    void GoFullScreen();
    // The window, with the title and place Open was given.
    Status OpenWindow(uint32_t flags);
    // Its renderer: a GPU one where there is one, else SDL's software one; then the drawer
    // and the way frames are presented.
    Status OpenRenderer();
    Status CreateRenderer();
    double Now() const;
    // The output's size in pixels, read once a frame; a new size needs a whole new picture.
    void ReadOutputSize();
    // The picture's rectangle in the output's pixels, set as the drawer's view.
    void SetView();
    // Draws the frame into the window's back buffer (not presented): all of it, or only the
    // damage's rectangles. The view must be set.
    void RenderFrame(World& world, const DamageRegion* damage = nullptr);
    // What this frame must redraw over the last picture; null for all of it.
    const DamageRegion* DamageToRedraw();
    // Shows the frame drawn: only the redrawn rectangles where that is possible. True when
    // the back buffer still holds the picture shown.
    bool Present(const DamageRegion* redrawn);
    // With TILVARA_CHECK_DAMAGE set: the picture drawn from damage against a whole redraw.
    void CheckDamage(World& world);
    void SleepUntil(double wakeAt, double notBefore);
    Vec2 ToGame(Vec2 windowPoint) const;
    void SetFocus(World& world, bool focus);
    // Back on screen: a left button that went up while the window was away is let go in SDL's
    // record too, or the next press would be taken for no change and dropped.
    void ForgetButtonReleasedAway();
    bool OnProtocolError(const X11Error& error) override;
    void OnConnectionLost() override;
    int FingerSlot(int64_t sdlFinger, bool create);

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    std::string m_Title;
    WindowRect m_Place;
    uint32_t m_Flags = 0;
    // Asked for on the command line; granted once the renderer is made.
    bool m_WantsFullScreen = false;
    std::unique_ptr<SdlRenderer> m_Drawer;
    std::unique_ptr<DrawPass> m_DrawPass;
    std::unique_ptr<PictureFingerprint> m_Fingerprint;
    FramePacer m_Pacer;
    X11Display m_X11;
    std::string m_Failure;
    std::function<void()> m_EmergencySave;
    // The draw calls of the picture last presented, which the back buffer holds while
    // m_ShownCallsValid, and what changed since.
    RegionPresent m_RegionPresent;
    std::vector<DrawnCall> m_ShownCalls;
    bool m_ShownCallsValid = false;
    DamageRegion m_SinceShown;
    std::vector<Rect> m_PresentRects;
    bool m_CheckDamage = false;
    uint64_t m_PartialFrames = 0;
    uint64_t m_DamageMismatches = 0;
    uint64_t m_ShownFingerprint = 0;
    uint64_t m_Presented = 0;
    Rect m_View{}; // the picture's rectangle in the output's pixels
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
