// A simple message screen: its text label shows the designer's message, and its second child
// (the panel) pops in from nothing and shrinks away again.
#pragma once

#include <string>

#include "platform/tween/Tween.h"
#include "screenmgr/BaseScreen.h"

namespace engine::ui {
class Text;
}

namespace ScreenMgr {

class Popup : public BaseScreen {
public:
    static constexpr float POP_IN_TIME = 0.25f;
    static constexpr float POP_OUT_TIME = 0.15f;

    // Set by the designer.
    std::string Message;
    engine::Ref<engine::ui::Text> textMessage;

    void OnShow() override;
    void OnAnimationIn() override;
    void OnAnimationOut() override;

private:
    // The screen's second child, which the animations scale; none when it has fewer.
    engine::Transform* Panel() const;

    engine::TweenHandle m_pop;
};

} // namespace ScreenMgr
