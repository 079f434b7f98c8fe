/*
 * Shows a message popup by scaling its panel between zero and full size. OnAnimationIn and
 * OnAnimationOut share the m_pop tween handle and call OnAnimationInEnd or OnAnimationOutEnd when
 * the tween completes; without a panel both leave the whole animation to BaseScreen.
 */
#include "screenmgr/Popup.h"

#include "platform/core/GameObject.h"
#include "platform/render/ui/Text.h"
#include "platform/tween/Tweens.h"
#include "screenmgr/Guard.h"

namespace ScreenMgr {

void Popup::OnShow() {
    if (engine::ui::Text* label = textMessage.Get())
        label->text = Message;
}

engine::Transform* Popup::Panel() const {
    return transform().ChildCount() > 1 ? transform().GetChild(1) : nullptr;
}

void Popup::OnAnimationIn() {
    // Ends a hide still running, so that two tweens do not drive the panel's scale at once.
    m_pop.Kill();
    engine::Transform* panel = Panel();
    if (!panel) {
        BaseScreen::OnAnimationIn();
        return;
    }
    panel->localScale = engine::Vec3{0.0f, 0.0f, 0.0f};
    m_pop = engine::Tweens::Scale(*panel, engine::Vec3::One(), POP_IN_TIME)
                .SetEase(engine::Ease::OutBack)
                .OnComplete([self = engine::Ref<Popup>(this)] {
                    // The popup may be destroyed before the tween completes, so the callback holds
                    // a Ref and tests it before use.
                    RunGuarded("Popup: show end", [&self] {
                        if (self)
                            self->OnAnimationInEnd();
                    });
                });
}

void Popup::OnAnimationOut() {
    m_pop.Kill();
    isTransitioningIn = false;
    engine::Transform* panel = Panel();
    if (!panel) {
        BaseScreen::OnAnimationOut();
        return;
    }
    m_pop = engine::Tweens::Scale(*panel, engine::Vec3{0.0f, 0.0f, 0.0f}, POP_OUT_TIME)
                .SetEase(engine::Ease::InBack)
                .OnComplete([self = engine::Ref<Popup>(this)] {
                    RunGuarded("Popup: hide end", [&self] {
                        if (self)
                            self->OnAnimationOutEnd();
                    });
                });
}

} // namespace ScreenMgr
