#include "screens/MenuBar.h"

#include "ads/AdmobManager.h"
#include "foundation/Consts.h"
#include "foundation/LogEvents.h"
#include "foundation/PrefsUtils.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/ui/Image.h"
#include "platform/seq/SeqWaits.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Tweens.h"
#include "screens/GUIMovementItem.h"
#include "screens/ScreenFlow.h"
#include "sound/SoundManager.h"

namespace Orvo {
namespace {

// A full-screen ad or the leaderboard covers the game and takes its touches, also the end of
// one that began before it came up.
bool VendorScreenUp() {
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
        return true;
    const engine::GameServices* client = engine::Services::Current().gameServices;
    return client && client->IsShowingUI();
}

} // namespace

// The limit itself counts as tall: 1080 x 2400 has an aspect of 0.45 and rests at -165, while 1080
// x 1920 has 0.5625 and rests at -105.
float MenuBar::RestingAnchoredY(float aspect) {
    return aspect <= TALL_ASPECT ? TALL_REST_Y : REST_Y;
}

void MenuBar::ReleaseFields() {
    m_ScroreCanvasGroup.clear();
    m_ButtonImages.clear();
    m_ChildrenMovement.Reset();
    m_SoundImage.Reset();
    m_ShadowImage.Reset();
    m_SoundOnSprite.reset();
    m_SoundOffSprite.reset();
    m_RectTrans = nullptr;
    m_ButtonTweens.clear();
}

void MenuBar::TakeRect() {
    m_RectTrans = gameObject().rectTransform();
}

// Without a main camera the aspect of the screen decides. The height found here is kept, and
// neither Configure nor Show works it out again.
void MenuBar::Awake() {
    TakeRect();
    const engine::Camera* camera = engine::Camera::Main();
    const float aspect = camera ? camera->aspect() : engine::Screen::aspect();
    m_OriginalAnchoredPositionY = RestingAnchoredY(aspect);
    if (m_RectTrans)
        m_RectTrans->anchoredPosition = {0.0f, m_OriginalAnchoredPositionY};
}

// Puts the menu in its closed state at once, with no animation: scores opaque, buttons in the
// transparent colour, row at its original anchor, shadow off.
void MenuBar::Configure() {
    TakeRect();
    // A player who has never touched the switch has no stored value; the default of 1 shows the
    // icon for sound on.
    if (engine::ui::Image* sound = m_SoundImage.Get())
        sound->sprite = PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1) == 1 ? m_SoundOnSprite
                                                                               : m_SoundOffSprite;
    // This goes before the values below are set, as a tween still running would write over them.
    StopButtonAnimation();
    // A stopped sequence never reaches the line after its wait that clears this flag, so it is
    // cleared by hand.
    m_AnimatingButtons = false;
    m_State = State::HIDED;
    m_MenuShown = false;
    for (const auto& group : m_ScroreCanvasGroup)
        if (engine::CanvasGroup* g = group.Get())
            g->alpha = 1.0f;
    for (const auto& image : m_ButtonImages)
        if (engine::ui::Image* i = image.Get())
            i->color = m_TransparentColor;
    if (GUIMovementItem* row = m_ChildrenMovement.Get())
        row->ApplyOriginalAnchorFromCurrentAnchor();
    if (m_RectTrans)
        m_RectTrans->anchoredPosition = {0.0f, m_OriginalAnchoredPositionY};
    if (engine::ui::Image* shadow = m_ShadowImage.Get())
        shadow->SetEnabled(false);
}

void MenuBar::Show(float duration) {
    if (!m_RectTrans)
        return;
    // A slide still running the other way would fight this one for the same value.
    m_SlideTween.Kill();
    m_SlideTween = engine::Tweens::AnchorPosY(*m_RectTrans, m_OriginalAnchoredPositionY, duration)
                       .SetEase(engine::Ease::OutCubic);
}

void MenuBar::Hide(float duration) {
    // A menu still open when the board goes (a game lost with the menu open) would stay
    // over the screen that covers the board; it closes with the bar.
    if (m_State != State::HIDED)
        HideButtons();
    // The check comes after the menu is closed, so an open menu closes even when the bar has no
    // rect to slide.
    if (!m_RectTrans)
        return;
    m_SlideTween.Kill();
    m_SlideTween = engine::Tweens::AnchorPosY(*m_RectTrans, HIDDEN_Y, duration)
                       .SetEase(engine::Ease::OutCubic);
}

// Leaves m_State and the flags as they are; the caller, or the sequence started next, sets them.
void MenuBar::StopButtonAnimation() {
    if (m_ButtonSequence && IsSequenceRunning(m_ButtonSequence))
        StopSequence(m_ButtonSequence);
    m_ButtonSequence = 0;
    // The tweens run on their own and would go on after the sequence has stopped, so each one is
    // killed too.
    for (const engine::TweenHandle& tween : m_ButtonTweens)
        tween.Kill();
    m_ButtonTweens.clear();
}

void MenuBar::ShowButtons() {
    StopButtonAnimation();
    m_ButtonSequence = StartSequence(DoShowButtons());
}

void MenuBar::HideButtons() {
    StopButtonAnimation();
    m_ButtonSequence = StartSequence(DoHideButtons());
}

// m_State is SHOWED before the wait, not after it, so a pause press during the opening already
// counts as a press on an open menu and closes it.
engine::Sequence MenuBar::DoShowButtons() {
    m_AnimatingButtons = true;
    m_State = State::SHOWED;
    m_MenuShown = true;
    if (engine::ui::Image* shadow = m_ShadowImage.Get())
        shadow->SetEnabled(true);
    if (GUIMovementItem* row = m_ChildrenMovement.Get()) {
        row->ApplyOriginalAnchorFromCurrentAnchor();
        if (engine::RectTransform* rt = row->rectTrans())
            m_ButtonTweens.push_back(
                engine::Tweens::AnchorPos(*rt, row->targetAnchorPosition(), m_AnimationDuration));
    }
    for (const auto& group : m_ScroreCanvasGroup)
        if (engine::CanvasGroup* g = group.Get())
            m_ButtonTweens.push_back(engine::RenderTweens::Alpha(*g, 0.0f, m_AnimationDuration));
    // The buttons fade in over half the time, 0.15 s of the default 0.3 s, and are fully visible
    // while the row is still sliding.
    for (const auto& image : m_ButtonImages)
        if (engine::ui::Image* i = image.Get())
            m_ButtonTweens.push_back(
                engine::RenderTweens::Alpha(*i, 1.0f, m_AnimationDuration * 0.5f));
    // The wait is as long as the longest tween above, so the menu buttons start to respond when
    // the movement is due to end.
    co_await engine::WaitSeconds(m_AnimationDuration);
    m_AnimatingButtons = false;
}

// Mirrors the opening, but m_MenuShown stays true until the last line. If the menu is opened again
// before that, this sequence is stopped and the flag never drops in between.
engine::Sequence MenuBar::DoHideButtons() {
    m_State = State::HIDED;
    if (engine::ui::Image* shadow = m_ShadowImage.Get())
        shadow->SetEnabled(false);
    m_AnimatingButtons = true;
    if (GUIMovementItem* row = m_ChildrenMovement.Get()) {
        row->ApplyTargetAnchorFromCurrentAnchor();
        if (engine::RectTransform* rt = row->rectTrans())
            m_ButtonTweens.push_back(
                engine::Tweens::AnchorPos(*rt, row->originalAnchorPosition(), m_AnimationDuration));
    }
    // The timing is swapped against the opening: here the scores return in half the time and the
    // buttons take the full duration to fade.
    for (const auto& group : m_ScroreCanvasGroup)
        if (engine::CanvasGroup* g = group.Get())
            m_ButtonTweens.push_back(
                engine::RenderTweens::Alpha(*g, 1.0f, m_AnimationDuration * 0.5f));
    for (const auto& image : m_ButtonImages)
        if (engine::ui::Image* i = image.Get())
            m_ButtonTweens.push_back(engine::RenderTweens::Alpha(*i, 0.0f, m_AnimationDuration));
    co_await engine::WaitSeconds(m_AnimationDuration);
    m_AnimatingButtons = false;
    m_MenuShown = false;
}

void MenuBar::PressedPause() {
    // The bar's buttons act only while the bar is in view with the board. The pause menu
    // opens and closes at any time then, also while a block lands or its lines break.
    if (Orvo::BoardHidden() || VendorScreenUp())
        return;
    SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_PAUSE);
    if (m_State == State::HIDED)
        ShowButtons();
    else
        HideButtons();
}

// The click is requested before the switch changes, so it is heard when the sound is turned off
// but not when it is turned on.
void MenuBar::SwitchSound() {
    SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_MUSIC);
    engine::ui::Image* icon = m_SoundImage.Get();
    if (PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1) == 1) {
        if (icon)
            icon->sprite = m_SoundOffSprite;
        PrefsUtils::SetInt(Consts::PREFS_SOUND_SWITCH, 0);
        PrefsUtils::Save();
        SoundManager::Instance()->PauseBackground();
    } else {
        if (icon)
            icon->sprite = m_SoundOnSprite;
        // The setting must be stored before PlayBackground is called, because that method reads it
        // and does nothing while it is off.
        PrefsUtils::SetInt(Consts::PREFS_SOUND_SWITCH, 1);
        PrefsUtils::Save();
        SoundManager::Instance()->PlayBackground();
    }
}

void MenuBar::Replay() {
    // The bar's buttons act only while the bar is in view with the board, and not under a
    // full-screen ad or the leaderboard.
    if (Orvo::BoardHidden() || VendorScreenUp())
        return;
    if (m_AnimatingButtons)
        return;
    SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_RESET_GAME);
    if (ScreenFlow* flow = ScreenFlow::Current())
        flow->Replay();
    HideButtons();
}

void MenuBar::OpenLeaderboard() {
    // The bar's buttons act only while the bar is in view with the board, and not under a
    // full-screen ad or the leaderboard.
    if (Orvo::BoardHidden() || VendorScreenUp())
        return;
    if (m_AnimatingButtons)
        return;
    SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_RANK_123);
    HideButtons();
    // Pressed while a block lands, the leaderboard opens once the placement is over.
    if (Orvo::HeldWhileFlowUnderWay(HeldPress::MenuLeaderboard))
        return;
    LeaderboardManager::Instance()->ShowLeaderboard();
}

void MenuBar::OpenHome() {
    // The bar's buttons act only while the bar is in view with the board, and not under a
    // full-screen ad or the leaderboard.
    if (Orvo::BoardHidden() || VendorScreenUp())
        return;
    if (m_AnimatingButtons)
        return;
    SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_HOME);
    if (ScreenFlow* flow = ScreenFlow::Current())
        flow->ShowHome();
    HideButtons();
}

} // namespace Orvo
