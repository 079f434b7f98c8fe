#include "platform/backend/sdl/RegionPresent.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "platform/backend/sdl/X11Display.h"
#include "platform/core/Log.h"

namespace engine {
#if !defined(__EMSCRIPTEN__)
namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01; // GL_RENDERER

// Whether `name` is a whole word of the space-separated `list`.
bool Listed(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

} // namespace
#endif

void RegionPresent::Open(SDL_Window* window, SDL_Renderer* renderer, const X11Display* x11) {
    m_Copy = nullptr;
    m_Renderer = renderer;
    m_X11 = x11;
#if defined(__EMSCRIPTEN__)
    (void)window;
#else
    SDL_RendererInfo info{};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strcmp(info.name, "opengl") != 0 || !driver || std::strcmp(driver, "x11") != 0 ||
        (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return;
    // GL's and GLX's functions come from the GL library SDL loaded, so nothing links to it.
    using GetString = const unsigned char* (*)(unsigned);
    using QueryExtensions = const char* (*)(void*, int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    auto extensions =
        reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto display = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto drawable = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!getString || !extensions || !display || !drawable || !copy || !display() ||
        drawable() == 0)
        return;
    const auto* gl = reinterpret_cast<const char*>(getString(GL_RENDERER_NAME));
    if (!gl ||
        !(std::strstr(gl, "llvmpipe") || std::strstr(gl, "softpipe") || std::strstr(gl, "swrast")))
        return;
    // The extensions usable on this display (client and server both); SDL opens screen 0.
    const char* list = extensions(display(), 0);
    // Without the server's word on the window's size, a new size could never be trusted.
    if (!list || !Listed(list, "GLX_MESA_copy_sub_buffer") || !m_X11 || !m_X11->available())
        return;
    m_Display = display;
    m_Drawable = drawable;
    m_Copy = copy;
#endif
}

void RegionPresent::SizeChanged() {
    m_Fitting = true;
    m_FramesAtSize = 0;
}

bool RegionPresent::Present(std::span<const Rect> rects, int outputWidth, int outputHeight) {
    if (m_Fitting) {
        // A swap has the next drawing take a back buffer of the size the server gives the
        // window then. Once the size has held for a few frames and the server agrees with it,
        // the buffer has it too; until then frames are swapped whole. A server that never
        // agrees (SDL counts the window at a size it was never given) is not waited for past
        // a second: a copy it refuses starts the fitting again.
        SDL_RenderPresent(m_Renderer);
        int width = 0, height = 0;
        ++m_FramesAtSize;
        const bool agreed = m_FramesAtSize >= FIT_FRAMES && m_X11->ServerSize(width, height) &&
                            width == outputWidth && height == outputHeight;
        if (agreed)
            m_Refusals = 0;
        m_Fitting = !agreed && m_FramesAtSize < MAX_FIT_FRAMES;
        return false;
    }
    SDL_RenderFlush(m_Renderer);
    void* display = m_Display();
    const unsigned long drawable = m_Drawable();
    if (!display || drawable == 0)
        return true;
    for (const Rect& r : rects) {
        const int x0 = static_cast<int>(std::floor(r.x));
        const int y0 = static_cast<int>(std::floor(r.y));
        const int x1 = static_cast<int>(std::ceil(r.x + r.width));
        const int y1 = static_cast<int>(std::ceil(r.y + r.height));
        // GLX counts rows from the bottom; the copy also flushes GL.
        if (x1 > x0 && y1 > y0)
            m_Copy(display, drawable, x0, outputHeight - y1, x1 - x0, y1 - y0);
    }
    return true;
}

void RegionPresent::CopyRefused() {
    // Called from inside Xlib, which must not be called again from here.
    if (++m_Refusals >= MAX_REFUSALS && m_Copy) {
        m_Copy = nullptr;
        Log::Warning("Window: the X server refuses copies of regions; frames are drawn whole");
    }
    SizeChanged();
}

} // namespace engine
