// Presenting only the rectangles that changed. With Mesa's software OpenGL (llvmpipe,
// softpipe, swrast) on X11, where GLX_MESA_copy_sub_buffer is usable, a frame copies parts
// of the back buffer to the window instead of swapping; the back buffer is then never
// swapped away and always holds the last picture drawn, so the next frame need only redraw
// its damage over it. On a GPU, or anywhere else, frames are drawn whole and swapped
// (a swap keeps vsync and page flipping, and GPUs fill pixels cheaply).
//
// That driver sizes its back buffer to the window only when it swaps: copies alone would keep
// the old size, drawn at the wrong height and copied out past its edge (an X error). So when
// the window's size changes, frames are drawn whole and swapped until the size has held for a
// few frames and the X server agrees with it; only then are regions copied again.
#pragma once

#include <span>

#include "platform/core/Math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class X11Display;

class RegionPresent {
public:
    // Frames a new size must hold, swapped, before regions are copied again.
    static constexpr int FIT_FRAMES = 8;
    // Frames after which fitting stops even though the server has the window at another size.
    static constexpr int MAX_FIT_FRAMES = 60;
    // Copies the server refuses in a row before regions are never copied again.
    static constexpr int MAX_REFUSALS = 3;

    // Looks up what is needed once; the renderer's GL context must be current. `x11`
    // answers the window's size as the server has it.
    void Open(SDL_Window* window, SDL_Renderer* renderer, const X11Display* x11);
    // The back buffer keeps the last picture drawn, and Present shows regions of it.
    bool available() const { return m_Copy != nullptr; }
    // The output's size changed (or a copy went wrong): frames are fitted to it again.
    void SizeChanged();
    // Frames are being fitted to a new size: each is drawn whole and swapped.
    bool fitting() const { return m_Copy && m_Fitting; }
    // Sends the frame's drawing and shows it: each rectangle (output pixels, origin top left)
    // copied from the back buffer, or the whole buffer swapped while fitting. True when the
    // back buffer still holds the picture shown (nothing was swapped).
    bool Present(std::span<const Rect> rects, int outputWidth, int outputHeight);
    // The X server refused a copy (the back buffer was not the size the copy assumed).
    void CopyRefused();

private:
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);

    SDL_Renderer* m_Renderer = nullptr;
    const X11Display* m_X11 = nullptr;
    GetDisplay m_Display = nullptr;
    GetDrawable m_Drawable = nullptr;
    CopySubBuffer m_Copy = nullptr;
    bool m_Fitting = true;
    int m_FramesAtSize = 0;
    int m_Refusals = 0;
};

} // namespace engine
