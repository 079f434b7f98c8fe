/*
 * Animates a popup with two tweens, a slide of the panel and a fade of the shadow, and raises the
 * frame rate while they run. The slide's completion drives the life cycle: it calls the end
 * operation, which sets the resting rate and lets BaseScreen switch input or deactivate the
 * object. Showing and hiding can interrupt each other, so each first kills the running tweens and
 * clears the opposite transition flag.
 */
#include "screenmgr/GUIBasePopup.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/ui/Image.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Tweens.h"
#include "screenmgr/Guard.h"

namespace {

constexpr int ANIMATING_FRAME_RATE = 60;
constexpr int RESTING_FRAME_RATE = 30;
constexpr const char* HOME_SCENE = "Home";

} // namespace

engine::RectTransform* GUIBasePopup::VRectTransform() {
    if (!m_rectTransform)
        m_rectTransform = gameObject().rectTransform();
    return m_rectTransform;
}

engine::Transform* GUIBasePopup::VTransform() {
    if (!m_transform)
        m_transform = &transform();
    return m_transform;
}

// Callers treat a null result as having nothing to animate and fall back to the base class, which
// ends at once. The popup still opens and closes, and its end operations still set the frame rate.
engine::RectTransform* GUIBasePopup::Content() {
    engine::GameObject* content = popupContent.Get();
    if (!configures || !content || !content->rectTransform()) {
        engine::Log::Error("GUIBasePopup: " + gameObject().name() +
                           " needs its configures and a UI popupContent");
        return nullptr;
    }
    return content->rectTransform();
}

void GUIBasePopup::KillTweens() {
    m_slide.Kill();
    m_fade.Kill();
}

void GUIBasePopup::OnAnimationIn() {
    // The killed slide must not complete later: its OnAnimationOutEnd would deactivate the popup
    // just shown.
    engine::Time::SetTargetFrameRate(ANIMATING_FRAME_RATE);
    // A show interrupts a hide still under way: the hide is abandoned.
    KillTweens();
    isTransitioningOut = false;
    engine::RectTransform* content = Content();
    if (!content) {
        BaseScreen::OnAnimationIn();
        return;
    }
    // A show restarts from startPos even when it interrupts a hide, whereas a hide slides from
    // wherever the panel is.
    content->anchoredPosition = configures->startPos;
    // The completion holds a reference, not a bare pointer, and does nothing if the popup is gone.
    m_slide = engine::Tweens::AnchorPos(*content, configures->endPos, configures->animInTime)
                  .SetEase(configures->animInEase)
                  .OnComplete([self = engine::Ref<GUIBasePopup>(this)] {
                      ScreenMgr::RunGuarded("GUIBasePopup: show end", [&self] {
                          if (self)
                              self->OnAnimationInEnd();
                      });
                  });

    if (!m_backgroundShadow)
        m_backgroundShadow = gameObject().GetComponent<engine::ui::Image>();
    engine::ui::Image* shadow = m_backgroundShadow.Get();
    if (!shadow)
        return;
    // The designer alpha is read once, before any fade has changed it.
    if (!m_shadowAlphaRemembered) {
        // With a designer alpha of 0.6, a show that follows a half-finished fade still aims for
        // 0.6 and not for the value the fade had reached.
        m_normalShadowAlpha = shadow->color.a;
        m_shadowAlphaRemembered = true;
    }
    shadow->color.a = 0.0f;
    m_fade = engine::RenderTweens::Alpha(*shadow, m_normalShadowAlpha, configures->animInTime);
}

void GUIBasePopup::OnAnimationInEnd() {
    BaseScreen::OnAnimationInEnd();
    engine::Time::SetTargetFrameRate(RESTING_FRAME_RATE);
}

void GUIBasePopup::OnAnimationOut() {
    engine::Time::SetTargetFrameRate(ANIMATING_FRAME_RATE);
    // A hide interrupts a show still under way: the show is abandoned.
    KillTweens();
    isTransitioningIn = false;
    engine::RectTransform* content = Content();
    if (!content) {
        BaseScreen::OnAnimationOut();
        return;
    }
    m_slide = engine::Tweens::AnchorPos(*content, configures->startPos, configures->animOutTime)
                  .SetEase(configures->animOutEase)
                  .OnComplete([self = engine::Ref<GUIBasePopup>(this)] {
                      ScreenMgr::RunGuarded("GUIBasePopup: hide end", [&self] {
                          if (self)
                              self->OnAnimationOutEnd();
                      });
                  });

    if (!m_backgroundShadow)
        m_backgroundShadow = gameObject().GetComponent<engine::ui::Image>();
    // Faded over the in-time: the object goes inactive before the fade is over.
    if (engine::ui::Image* shadow = m_backgroundShadow.Get())
        m_fade = engine::RenderTweens::Alpha(*shadow, 0.0f, configures->animInTime);
}

void GUIBasePopup::OnAnimationOutEnd() {
    // Set before the base call, whose end hook may show the next popup; that popup raises the rate
    // for its own animation, and a later change here would undo it.
    engine::Time::SetTargetFrameRate(
        world().activeSceneName() == HOME_SCENE ? RESTING_FRAME_RATE : ANIMATING_FRAME_RATE);
    BaseScreen::OnAnimationOutEnd();
}

void GUIBasePopup::ReleaseFields() {
    // The tweens are stopped first, as they act on the panel and shadow whose references are
    // dropped next.
    KillTweens();
    popupContent.Reset();
    configures = nullptr;
    m_rectTransform = nullptr;
    m_transform = nullptr;
    m_backgroundShadow.Reset();
    cancelSelection.Reset();
    defaultSelection.Reset();
    onShow = nullptr;
    onHide = nullptr;
    selectedObject.Reset();
    onAnimationOutEnd = nullptr;
    screenManager.Reset();
    canvasGroup.Reset();
    prefab = nullptr;
}
