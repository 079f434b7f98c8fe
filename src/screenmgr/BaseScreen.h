// A screen of the screen manager: a UI component with a show and hide life cycle, pointer
// input switched on and off with it, a remembered UI selection and a back action. The
// manager decides when a screen is activated or deactivated; the screen decides how it
// animates, and reports through IsTransitioning() while it is busy.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/seq/Sequence.h"
#include "screenmgr/LayerPriority.h"

namespace engine {
class Button;
class CanvasGroup;
struct Prefab;
} // namespace engine

namespace ScreenMgr {

class ScreenManager;
struct BaseEventData;

class BaseScreen : public engine::Behaviour {
public:
    using ScreenCallback = std::function<void(BaseScreen*)>;

    BaseScreen();

    // Taken when the screen object is created; names the copies ShowPopup makes.
    std::int32_t ID;
    // Set by the designer: the cancel button the back action presses.
    engine::Ref<engine::Button> cancelSelection;
    // When this screen becomes current, the previous one is hidden (true) or kept on
    // display without input (false).
    bool hideCurrent = true;
    // When removed, this screen is drawn in front of its siblings once the next is current.
    bool keepOnTopWhenHiding = true;
    LayerPriority layerPriority = LayerPriority::Normal;
    // Set by the designer: selected when the screen gets input and remembers no selection.
    engine::Ref<engine::Button> defaultSelection;
    // Set on the first activation; until then deactivation is ignored.
    bool isInit = false;
    // Called when the screen has been shown / when its out animation has ended.
    ScreenCallback onShow;
    ScreenCallback onHide;
    // The selection remembered while another screen has the focus.
    engine::Ref<engine::GameObject> selectedObject;
    // Run when the out animation has ended (the manager's popup queue uses it).
    std::function<void()> onAnimationOutEnd;
    bool isDuplicate = false;
    bool canBeDestroyed = false;
    bool isTransitioningIn = false;
    bool isTransitioningOut = false;
    bool isVisible = false;
    // The owning manager; the screen's timed sequences run on it.
    engine::Ref<ScreenManager> screenManager;
    // The first group on the screen's object or below it; input is switched through it.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    // Set by the builder: the template this screen was built from, so that the manager can
    // make copies of it (ShowPopup). A screen without one cannot be copied.
    const engine::Prefab* prefab = nullptr;

    // Called by the manager once per screen: deactivates the screen and wires its back action.
    void Initialize(ScreenManager* scrnMgr, bool isCopy);
    void OnActivated();
    void OnDeactivated(bool hide, bool destroy);
    // The object is active and an in or out animation is running.
    bool IsTransitioning() const;

    // 0 for equal layers, -1 when this screen's layer is lower, 1 when higher (or other is
    // missing).
    virtual int CompareTo(const BaseScreen* other) const;
    virtual void OnShow() {}
    virtual void OnHide() {}
    // Start the animation; an override must call the matching end operation when it has
    // finished. The base class has none and ends at once.
    virtual void OnAnimationIn();
    virtual void OnAnimationOut();
    virtual void OnAnimationInEnd();
    virtual void OnAnimationOutEnd();

    void ConfigureEnd(std::function<void()> action) { onAnimationOutEnd = std::move(action); }
    void RemoveEvents() { onAnimationOutEnd = nullptr; }

    // Switches the group's pointer input; enabling also starts the deferred selection.
    void InteractionsEnabled(bool enabled);
    // The object of the first active, interactable button on or below `object` (inactive
    // ones searched too, in hierarchy order); none when there is none.
    static engine::GameObject* FindFirstEnabledSelectable(engine::GameObject* object);
    // Makes `object` the UI's current selection.
    void SetSelected(engine::GameObject* object);
    // The back action: select the cancel button first, or press it at once when the
    // manager's instantCancelButton is set (or it is already selected).
    void SelectOrInvokeButton(engine::GameObject* object, const BaseEventData& eventData);

    void Debug(std::string_view text) const;

private:
    // Runs `sequence` on the manager, so that it outlives this screen's deactivation.
    void StartOnManager(engine::Sequence sequence);
    static engine::Sequence DeferredInputSwitch(engine::Ref<BaseScreen> self, bool enabled);
    static engine::Sequence DeferredSelection(engine::Ref<BaseScreen> self);
};

} // namespace ScreenMgr
