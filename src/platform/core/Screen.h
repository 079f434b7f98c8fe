// The screen the game draws to, in pixels: its size, the safe area clear of notches and
// rounded corners, and the render resolution the game asks for. Backends keep it current.
#pragma once

#include "platform/core/Math.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float aspect() { return height() > 0 ? static_cast<float>(width()) / height() : 1.0f; }
    static Rect safeArea();
    static bool fullScreen();
    // The game asks for a render resolution; the backend draws at that size and scales the
    // picture onto the window, letterboxed.
    static void SetResolution(int width, int height, bool fullScreen);

    // Backends: the size of the drawing surface and its safe area.
    static void SetSize(int width, int height);
    // The safe area in pixels, origin at the bottom left; kept inside the screen, and scaled
    // with it when the size changes. ClearSafeArea makes it the whole screen again.
    static void SetSafeArea(Rect area);
    static void ClearSafeArea();
    // Incremented whenever the size or the safe area changes, so listeners can refit.
    static int changeCount();
};

} // namespace engine
