#include "platform/backend/headless/SoftwareTarget.h"

#include <SDL.h>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Log.h"

namespace engine {

// Sizes below 1 become 1, so 0 by 0 makes a 1 by 1 surface. m_Null reads m_Width and m_Height,
// which are declared before it.
SoftwareTarget::SoftwareTarget(int width, int height)
    : m_Width(width > 0 ? width : 1), m_Height(height > 0 ? height : 1),
      m_Null(Vec2{static_cast<float>(m_Width), static_cast<float>(m_Height)}) {
    m_Surface = SDL_CreateRGBSurfaceWithFormat(0, m_Width, m_Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!m_Surface) {
        Log::Error(std::string("headless: cannot make a drawing surface: ") + SDL_GetError());
        return;
    }
    m_SdlRenderer = SDL_CreateSoftwareRenderer(m_Surface);
    if (!m_SdlRenderer) {
        Log::Error(std::string("headless: cannot make a software renderer: ") + SDL_GetError());
        return;
    }
    m_Renderer = std::make_unique<SdlRenderer>(m_SdlRenderer);
}

SoftwareTarget::~SoftwareTarget() {
    // Textures go before the renderer that owns them, the renderer before its surface.
    m_Renderer.reset();
    if (m_SdlRenderer)
        SDL_DestroyRenderer(m_SdlRenderer);
    if (m_Surface)
        SDL_FreeSurface(m_Surface);
}

Renderer& SoftwareTarget::renderer() {
    if (m_Renderer)
        return *m_Renderer;
    return m_Null;
}

void SoftwareTarget::SetView(Vec2 logical) {
    if (!m_Renderer)
        return;
    // The whole surface: a shape that differs by a rounded pixel is stretched by it, so the
    // picture is always exactly the surface's size.
    m_Renderer->SetView(logical,
                        {0.0f, 0.0f, static_cast<float>(m_Width), static_cast<float>(m_Height)});
}

bool SoftwareTarget::ReadPixels(Image& out) {
    return renderer().ReadPixels(out);
}

} // namespace engine
