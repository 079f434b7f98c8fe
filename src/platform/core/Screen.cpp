#include "platform/core/Screen.h"

#include <algorithm>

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
    // A safe area given for the old size keeps its share of the screen: the game asks for a
    // render resolution of the same shape as the screen it was given.
    if (S().safeAreaSet) {
        const float sx = static_cast<float>(width) / static_cast<float>(S().width);
        const float sy = static_cast<float>(height) / static_cast<float>(S().height);
        Rect& a = S().safeArea;
        a = {a.x * sx, a.y * sy, a.width * sx, a.height * sy};
    }
    S().width = width;
    S().height = height;
    ++S().changes;
}

void Screen::SetSafeArea(Rect area) {
    // Kept inside the screen; an area with nothing left (or not a number) means none.
    const float w = static_cast<float>(S().width);
    const float h = static_cast<float>(S().height);
    const float x0 = std::clamp(area.x, 0.0f, w);
    const float y0 = std::clamp(area.y, 0.0f, h);
    const float x1 = std::clamp(area.x + area.width, x0, w);
    const float y1 = std::clamp(area.y + area.height, y0, h);
    Rect clamped{x0, y0, x1 - x0, y1 - y0};
    if (!(clamped.width > 0.0f && clamped.height > 0.0f))
        clamped = {0, 0, w, h};
    if (S().safeAreaSet && clamped == S().safeArea)
        return;
    S().safeArea = clamped;
    S().safeAreaSet = true;
    ++S().changes;
}

void Screen::ClearSafeArea() {
    if (!S().safeAreaSet)
        return;
    S().safeAreaSet = false;
    ++S().changes;
}

} // namespace engine
