/*
 * Opens and closes the quit popup with one timeline at a time, kept in m_Timeline so that the next
 * call can kill it. Show slides the panel in, fades the shadow up and pops the buttons; Hide
 * shrinks the buttons first and then reverses the rest. m_State changes only in the completion
 * callbacks, and GUIGameOver::Update reads it to choose between the two.
 */
#include "screens/GUIQuit.h"

#include "foundation/LogEvents.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ui/Image.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Tweens.h"
#include "screens/PopupButtons.h"

namespace {

constexpr float SLIDE_SECONDS = 0.5f;

} // namespace

void GUIQuit::ReleaseFields() {
    m_ContainerRectTrans.Reset();
    m_ShadowImage.Reset();
    m_ButtonTransArray.clear();
    m_Timeline.Kill();
}

bool GUIQuit::isShown() const {
    return m_ContainerRectTrans && m_ContainerRectTrans->activeSelf();
}

void GUIQuit::Show() {
    // Ends a show or hide still under way, so that two timelines do not move the same panel.
    m_Timeline.Kill();
    engine::GameObject* panel = m_ContainerRectTrans.Get();
    engine::RectTransform* rt = panel ? panel->rectTransform() : nullptr;
    if (panel)
        panel->SetActive(true);
    if (rt)
        rt->anchoredPosition = {HIDDEN_X, 0.0f};
    engine::ui::Image* shadow = m_ShadowImage.Get();
    if (shadow) {
        shadow->SetEnabled(true);
        shadow->color = engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
    for (const auto& button : m_ButtonTransArray)
        if (engine::GameObject* b = button.Get())
            b->transform().localScale = engine::Vec3{};

    engine::Timeline timeline = engine::Tweens::NewTimeline();
    if (rt)
        timeline.Insert(
            0.0f, engine::Tweens::AnchorPosX(*rt, 0.0f, SLIDE_SECONDS).SetEase(m_OutBackEase));
    if (shadow)
        timeline.Insert(0.0f, engine::RenderTweens::Alpha(*shadow, SHADOW_ALPHA, SLIDE_SECONDS));
    // The slide runs from 0 to 0.5 seconds, so 0.5 is the moment the panel has arrived.
    PopupButtons::PopIn(timeline, 0.5f, m_ButtonTransArray, BUTTON_SCALE);
    engine::Ref<GUIQuit> self(this);
    timeline.OnComplete([self] {
        if (GUIQuit* popup = self.Get())
            popup->m_State = State::SHOWING;
    });
    m_Timeline = timeline;
    LogEvents::Log(LogEvents::SHOW_POPUP_GAME_QUIT);
}

void GUIQuit::Hide() {
    m_Timeline.Kill();
    engine::GameObject* panel = m_ContainerRectTrans.Get();
    engine::RectTransform* rt = panel ? panel->rectTransform() : nullptr;
    // The way out starts from the resting place, even if a show was cut short halfway.
    if (rt)
        rt->anchoredPosition = {0.0f, 0.0f};
    engine::Timeline timeline = engine::Tweens::NewTimeline();
    PopupButtons::PopAway(timeline, m_ButtonTransArray, BUTTON_SCALE);
    // Panel and shadow leave from 0.5 to 1.0 seconds, which gives the buttons a head start.
    if (rt)
        timeline.Insert(
            0.5f, engine::Tweens::AnchorPosX(*rt, HIDDEN_X, SLIDE_SECONDS).SetEase(m_InBackEase));
    if (engine::ui::Image* shadow = m_ShadowImage.Get())
        timeline.Insert(0.5f, engine::RenderTweens::Alpha(*shadow, 0.0f, SLIDE_SECONDS));
    engine::Ref<GUIQuit> self(this);
    timeline.OnComplete([self] {
        GUIQuit* popup = self.Get();
        if (!popup)
            return;
        // The shadow has faded to zero alpha by now but is still enabled, so it is switched off
        // here together with the panel; Show enables both again.
        if (engine::ui::Image* shadow = popup->m_ShadowImage.Get())
            shadow->SetEnabled(false);
        if (engine::GameObject* p = popup->m_ContainerRectTrans.Get())
            p->SetActive(false);
        popup->m_State = State::HIDING;
    });
    m_Timeline = timeline;
}

void GUIQuit::Resume() {
    Hide();
    LogEvents::Log(LogEvents::NO_QUIT);
}

void GUIQuit::Quit() {
    LogEvents::Log(LogEvents::YES_QUIT);
    // The runtime ends the frame loop, then delivers focus lost (the scores are stored as on
    // any focus loss) and quit, as closing the window does.
    if (engine::World* world = engine::World::Current())
        world->RequestQuit();
}
