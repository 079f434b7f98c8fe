/*
 * Holds one shared screen state, 720 by 1280 until told otherwise, with a counter that listeners
 * can compare to notice changes. Resolution requests and backend resizes both end in SetSize,
 * which leaves the counter alone when the size is the same or not positive.
 */
#include "platform/core/Screen.h"

namespace engine {
namespace {

struct ScreenState {
    int width = 720;
    int height = 1280;
    Rect safeArea{0, 0, 720, 1280};
    bool safeAreaSet = false;
    bool fullScreen = false;
    int changes = 0;
};

ScreenState& S() {
    static ScreenState s;
    return s;
}

} // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
Rect Screen::safeArea() {
    // Follows the current size until SetSafeArea is first called; after that the stored area is
    // returned unchanged, even when the size changes.
    return S().safeAreaSet
               ? S().safeArea
               : Rect{0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}
bool Screen::fullScreen() {
    return S().fullScreen;
}
int Screen::changeCount() {
    return S().changes;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Stored even if SetSize then rejects the size; a change of this flag alone does not raise the
    // counter.
    S().fullScreen = fullScreen;
    SetSize(width, height);
}

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    if (width == S().width && height == S().height)
        return;
    S().width = width;
    S().height = height;
    ++S().changes;
}

void Screen::SetSafeArea(Rect area) {
    S().safeArea = area;
    S().safeAreaSet = true;
    ++S().changes;
}

} // namespace engine
