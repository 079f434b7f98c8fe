// The desktop backend over SDL2: a resizable portrait window, a GPU renderer with vsync, the
// game drawn into a texture of the game's resolution and shown letterboxed, and the window's
// events turned into touches, the back key, focus changes and quit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRenderer;
class DrawPass;

class SdlBackend final : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    bool Open(const BackendConfig& config, std::string& error) override;
    void PumpEvents(World& world, InputSystem& input) override;
    bool quitRequested() const override { return m_Quit; }
    double WaitFrame() override;
    void Draw(World& world) override;
    bool ReadPixels(Image& out) override;

private:
    void EnsureTarget();
    Vec2 ToGame(Vec2 windowPoint) const;
    void SetFocus(World& world, bool focus);
    int FingerSlot(int64_t sdlFinger, bool create);

    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Target = nullptr;
    int m_TargetWidth = 0;
    int m_TargetHeight = 0;
    std::unique_ptr<SdlRenderer> m_Drawer;
    std::unique_ptr<DrawPass> m_DrawPass;
    uint64_t m_LastCounter = 0;
    bool m_Quit = false;
    bool m_Focused = true;
    bool m_MouseDown = false;
    // The window shows once its first picture is up.
    bool m_Shown = false;
    std::string m_PlacementFile;
    std::map<int64_t, int> m_Fingers;
};

} // namespace engine
