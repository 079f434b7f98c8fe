// The app's focus is the window being on screen; a keyboard-focus loss lets go of the fingers
// and is a moment to save, not a leave; in a page window events never change the focus.
#include <gtest/gtest.h>

#include "platform/backend/WindowFocus.h"

namespace {

using engine::WindowEvent;

TEST(WindowFocusTest, FocusFollowsTheWindowOnScreenAndKeyboardFocusLossLetsGoAndSaves) {
    struct Case {
        const char* name;
        WindowEvent event;
        bool onScreen;
        bool inPage;
        bool letGo;
        bool save;
        int focus; // -1 unchanged
    };
    const Case cases[] = {
        {"another window in front", WindowEvent::FocusLost, true, false, true, true, -1},
        {"back in front", WindowEvent::FocusGained, true, false, false, false, 1},
        {"minimised", WindowEvent::Minimized, false, false, true, false, 0},
        {"hidden", WindowEvent::Hidden, false, false, true, false, 0},
        {"restored", WindowEvent::Restored, true, false, false, false, 1},
        {"shown", WindowEvent::Shown, true, false, false, false, 1},
        {"exposed while still minimised", WindowEvent::Exposed, false, false, false, false, -1},
        {"keyboard focus while minimised", WindowEvent::FocusGained, false, false, false, false,
         -1},
        {"a click outside the canvas", WindowEvent::FocusLost, true, true, true, true, -1},
        {"a page's window minimised", WindowEvent::Minimized, false, true, true, false, -1},
        {"a page's window restored", WindowEvent::Restored, true, true, false, false, -1},
        {"anything else", WindowEvent::Other, true, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::WindowEventEffect effect =
            engine::EffectOfWindowEvent(c.event, c.onScreen, c.inPage);
        EXPECT_EQ(effect.letGoFingers, c.letGo);
        EXPECT_EQ(effect.keyboardFocusLost, c.save);
        EXPECT_EQ(effect.focus.has_value() ? (*effect.focus ? 1 : 0) : -1, c.focus);
    }
}

} // namespace
