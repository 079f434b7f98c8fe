// The game's animated popup: its panel slides in from above over a full-screen shadow that
// fades in, and slides back out. The shadow is the image on the popup's own object unless
// the designer gives one; its designer alpha is remembered on the first show.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "screenmgr/BaseScreen.h"
#include "screenmgr/PopupAnimationConfigures.h"

namespace engine::ui {
class Image;
}

class GUIBasePopup : public ScreenMgr::BaseScreen {
public:
    // Set by the designer; both are required.
    engine::Ref<engine::GameObject> popupContent;
    const PopupAnimationConfigures* configures = nullptr;
    // Set by the designer, or taken from the popup's own object on first use.
    engine::Ref<engine::ui::Image> m_backgroundShadow;

    engine::RectTransform* VRectTransform();
    engine::Transform* VTransform();

    void OnAnimationIn() override;
    void OnAnimationInEnd() override;
    void OnAnimationOut() override;
    void OnAnimationOutEnd() override;
    void OnDestroy() override { ReleaseFields(); }

    // The shadow's designer alpha, remembered on the first show.
    float normalShadowAlpha() const { return m_normalShadowAlpha; }

protected:
    // Run when the object is destroyed: drops every reference the popup holds.
    virtual void ReleaseFields();

    engine::RectTransform* m_rectTransform = nullptr;
    engine::Transform* m_transform = nullptr;
    float m_normalShadowAlpha = 0.0f;

private:
    // The panel's rectangle; none (with an error) when the designer settings are missing.
    engine::RectTransform* Content();
    void KillTweens();

    bool m_shadowAlphaRemembered = false;
    engine::TweenHandle m_slide;
    engine::TweenHandle m_fade;
};
