/*
 * Runs a screen's show and hide cycle and hands pointer input and UI selection over with it.
 * OnActivated and OnDeactivated set the state flags and start an animation; the matching end
 * operation clears the flag, and then either gives input back or deactivates the object and runs
 * the hide hooks. Work that must wait for an animation or the end of a frame runs as a sequence on
 * the manager, so Initialize has to supply that manager first. A screen that is merely covered
 * keeps isVisible and loses only its input.
 */
#include "screenmgr/BaseScreen.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/EventSystem.h"
#include "platform/render/Button.h"
#include "platform/render/CanvasGroup.h"
#include "screenmgr/CancelTrigger.h"
#include "screenmgr/ScreenManager.h"
#include "screenmgr/UniqueID.h"

namespace ScreenMgr {

BaseScreen::BaseScreen() : ID(UniqueID<BaseScreen>::NextUID()) {}

void BaseScreen::Initialize(ScreenManager* scrnMgr, bool isCopy) {
    isDuplicate = isCopy;
    screenManager = scrnMgr;
    // Looked up before the object is deactivated below, because this search skips inactive
    // objects.
    canvasGroup = gameObject().GetComponentInChildren<engine::CanvasGroup>(false);
    if (!canvasGroup)
        engine::Log::Error("BaseScreen: " + gameObject().name() +
                           " has no active CanvasGroup; its input cannot be switched");
    InteractionsEnabled(false);
    gameObject().SetActive(false);
    isVisible = false;

    if (!cancelSelection)
        return;
    std::vector<CancelTrigger*> triggers;
    // Inactive objects are included, as the screen itself has just been deactivated.
    gameObject().GetComponentsInChildren(triggers, true);
    // The action holds references and checks them when it runs, since the screen or its button may
    // be gone by then.
    for (CancelTrigger* trigger : triggers)
        trigger->SetCancelAction([self = engine::Ref<BaseScreen>(this),
                                  button = cancelSelection](const BaseEventData& eventData) {
            if (self && button)
                self->SelectOrInvokeButton(&button->gameObject(), eventData);
        });
}

void BaseScreen::OnActivated() {
    gameObject().SetActive(true);
    if (!isVisible) {
        // The flags are set before OnAnimationIn because the base version ends at once and clears
        // isTransitioningIn; set afterwards, it would stay true and the screen would seem busy for
        // good.
        isInit = true;
        isTransitioningIn = true;
        isVisible = true;
        OnAnimationIn();
        OnShow();
        if (onShow)
            onShow(this);
    } else {
        // Only covered: input comes back once any animation has finished.
        StartOnManager(DeferredInputSwitch(this, true));
    }
    transform().SetAsLastSibling();
}

// A hide marks the screen invisible at once, while its out animation may still run. A second hide
// then starts no new animation, and an activation in that time counts as a fresh show. A destroy
// request only sets a mark, which OnAnimationOutEnd acts on.
void BaseScreen::OnDeactivated(bool hide, bool destroy) {
    if (!isInit)
        return;
    if (hide) {
        if (destroy)
            canBeDestroyed = true;
        if (isVisible) {
            isTransitioningOut = true;
            InteractionsEnabled(false);
            OnAnimationOut();
            OnHide();
        }
        isVisible = false;
    } else if (isVisible) {
        StartOnManager(DeferredInputSwitch(this, false));
    }
}

// An inactive object never counts as busy, so a leftover flag cannot keep DeferredInputSwitch
// waiting.
bool BaseScreen::IsTransitioning() const {
    return gameObject().activeSelf() && (isTransitioningIn || isTransitioningOut);
}

int BaseScreen::CompareTo(const BaseScreen* other) const {
    if (!other)
        return 1;
    if (layerPriority == other->layerPriority)
        return 0;
    return layerPriority < other->layerPriority ? -1 : 1;
}

// With no animation to wait for, the end operation is called directly; it is virtual, so a derived
// class's version runs.
void BaseScreen::OnAnimationIn() {
    OnAnimationInEnd();
}

void BaseScreen::OnAnimationOut() {
    OnAnimationOutEnd();
}

void BaseScreen::OnAnimationInEnd() {
    InteractionsEnabled(true);
    isTransitioningIn = false;
}

// The object is inactive and the flag cleared before the hooks run, so they find a screen that is
// no longer transitioning. Only a copy that was also marked for destruction is destroyed; other
// screens stay for the next show.
void BaseScreen::OnAnimationOutEnd() {
    gameObject().SetActive(false);
    isTransitioningOut = false;
    if (isDuplicate && canBeDestroyed)
        world().Destroy(&gameObject());
    if (onHide)
        onHide(this);
    // The hook may replace itself (the popup queue does): run a copy.
    if (std::function<void()> hook = onAnimationOutEnd)
        hook();
}

void BaseScreen::InteractionsEnabled(bool enabled) {
    if (canvasGroup)
        canvasGroup->blocksRaycasts = enabled;
    if (enabled)
        StartOnManager(DeferredSelection(this));
}

engine::GameObject* BaseScreen::FindFirstEnabledSelectable(engine::GameObject* object) {
    if (!object)
        return nullptr;
    if (auto* button = object->GetComponent<engine::Button>();
        button && button->interactable && object->activeInHierarchy())
        return object;
    for (engine::Transform* child : object->transform().children())
        if (engine::GameObject* found = FindFirstEnabledSelectable(&child->gameObject()))
            return found;
    return nullptr;
}

void BaseScreen::SetSelected(engine::GameObject* object) {
    if (engine::EventSystem* events = engine::EventSystem::Current())
        events->SetSelectedGameObject(object);
}

void BaseScreen::SelectOrInvokeButton(engine::GameObject* object, const BaseEventData& eventData) {
    if (!object)
        return;
    engine::EventSystem* events =
        eventData.eventSystem ? eventData.eventSystem : engine::EventSystem::Current();
    const bool instant = screenManager && screenManager->instantCancelButton;
    // Without instantCancelButton the first back action only selects the button, and a second one,
    // finding it selected, presses it.
    if (!instant && (!events || events->currentSelectedGameObject().Get() != object)) {
        SetSelected(object);
        return;
    }
    if (auto* button = object->GetComponent<engine::Button>())
        button->Press();
}

void BaseScreen::Debug(std::string_view text) const {
    engine::Log::Debug("BaseScreen: <b>" + std::string(text) + "</b>");
}

void BaseScreen::StartOnManager(engine::Sequence sequence) {
    ScreenManager* manager = screenManager.Get();
    if (!manager || !manager->isActiveAndEnabled()) {
        Debug("no active screen manager for " + gameObject().name() + "; deferred work dropped");
        return;
    }
    manager->StartSequence(std::move(sequence));
}

// The screen may be destroyed during any wait, so the sequence is static, holds a reference and
// checks it after each resume.
engine::Sequence BaseScreen::DeferredInputSwitch(engine::Ref<BaseScreen> self, bool enabled) {
    while (self && self->IsTransitioning())
        co_await engine::EndOfFrame{};
    if (!self)
        co_return;
    if (self->canvasGroup)
        self->canvasGroup->blocksRaycasts = enabled;
    if (enabled)
        co_await DeferredSelection(self);
}

// Picks the remembered object first, then the designer's default, then the first usable button.
// Visibility is checked after the wait, so a screen hidden meanwhile does not take the selection
// from its successor.
engine::Sequence BaseScreen::DeferredSelection(engine::Ref<BaseScreen> self) {
    co_await engine::EndOfFrame{};
    BaseScreen* screen = self.Get();
    if (!screen || !screen->isVisible)
        co_return;
    if (engine::GameObject* remembered = screen->selectedObject.Get())
        screen->SetSelected(remembered);
    else if (engine::Button* fallback = screen->defaultSelection.Get())
        screen->SetSelected(&fallback->gameObject());
    else if (engine::GameObject* first = FindFirstEnabledSelectable(&screen->gameObject()))
        screen->SetSelected(first);
}

} // namespace ScreenMgr
