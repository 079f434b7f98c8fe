// An off-screen picture for headless runs and tests: a surface of a fixed size with SDL's
// software renderer on it, drawn through the same SdlRenderer as a window, so screenshots
// look like the game. Needs no video driver.
#pragma once

#include <memory>

#include "platform/render/NullRenderer.h"
#include "platform/render/Renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlRenderer;

class SoftwareTarget {
public:
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    // False if the surface or the renderer could not be made; drawing then does nothing.
    bool ok() const { return m_Renderer != nullptr; }
    int width() const { return m_Width; }
    int height() const { return m_Height; }
    Renderer& renderer();
    // Draws a picture of `logical` pixels scaled to the whole surface; a zero size draws 1:1.
    void SetView(Vec2 logical);
    // The picture drawn so far.
    [[nodiscard]] bool ReadPixels(Image& out);

private:
    int m_Width;
    int m_Height;
    SDL_Surface* m_Surface = nullptr;
    SDL_Renderer* m_SdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_Renderer;
    NullRenderer m_Null;
};

} // namespace engine
