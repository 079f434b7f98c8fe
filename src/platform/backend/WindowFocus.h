// What a window event means for the app: the app's focus is the window being on screen (as a
// phone app loses focus only when it leaves the screen), and a loss of keyboard focus alone
// (another window in front) lets go of every finger that is down and is a moment to save the
// game, but not a leave. In a page the focus follows the page's visibility instead, so window
// events there only let go of the fingers and save.
#pragma once

#include <optional>

namespace engine {

enum class WindowEvent {
    FocusLost,
    FocusGained,
    Minimized,
    Hidden,
    Restored,
    Shown,
    Exposed,
    Other
};

struct WindowEventEffect {
    bool letGoFingers = false;
    bool keyboardFocusLost = false;
    std::optional<bool> focus; // the app's focus after the event; none when unchanged
};

// `onScreen`: the window is neither minimised nor hidden after the event.
inline WindowEventEffect EffectOfWindowEvent(WindowEvent event, bool onScreen, bool inPage) {
    WindowEventEffect effect;
    effect.letGoFingers = event == WindowEvent::FocusLost || event == WindowEvent::Minimized ||
                          event == WindowEvent::Hidden;
    effect.keyboardFocusLost = event == WindowEvent::FocusLost;
    if (inPage)
        return effect;
    switch (event) {
    case WindowEvent::Minimized:
    case WindowEvent::Hidden:
        effect.focus = false;
        break;
    case WindowEvent::Restored:
    case WindowEvent::Shown:
    case WindowEvent::Exposed:
    case WindowEvent::FocusGained:
        if (onScreen)
            effect.focus = true;
        break;
    default:
        break;
    }
    return effect;
}

} // namespace engine
