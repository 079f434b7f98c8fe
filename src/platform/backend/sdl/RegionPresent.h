// Presenting only the rectangles that changed. With Mesa's software OpenGL (llvmpipe,
// softpipe, swrast) on X11, where GLX_MESA_copy_sub_buffer is usable, a frame copies parts
// of the back buffer to the window instead of swapping; the back buffer is then never
// swapped away and always holds the last picture drawn, so the next frame need only redraw
// its damage over it. On a GPU, or anywhere else, frames are drawn whole and swapped
// (a swap keeps vsync and page flipping, and GPUs fill pixels cheaply).
#pragma once

#include <span>

#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class RegionPresent {
public:
    // Looks up what is needed once; the renderer's GL context must be current.
    void Open(SDL_Window* window, SDL_Renderer* renderer);
    // The back buffer keeps the last picture drawn, and Present shows regions of it.
    bool available() const { return m_Copy != nullptr; }
    // Sends the frame's drawing and copies each rectangle (output pixels, origin top left)
    // of the back buffer to the window.
    void Present(std::span<const Rect> rects, int outputHeight);

private:
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);

    SDL_Renderer* m_Renderer = nullptr;
    GetDisplay m_Display = nullptr;
    GetDrawable m_Drawable = nullptr;
    CopySubBuffer m_Copy = nullptr;
};

} // namespace engine
