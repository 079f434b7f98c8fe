// Forwards the UI's cancel event (the back key, sent by the event system to the selected
// object) to an action; screens make that action their back action.
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/input/ICancelHandler.h"

namespace engine {
class EventSystem;
}

namespace ScreenMgr {

// What a UI event carries to its handlers: the event system that sent it.
struct BaseEventData {
    engine::EventSystem* eventSystem = nullptr;
};

class CancelTrigger : public engine::Behaviour, public engine::ICancelHandler {
public:
    using CancelAction = std::function<void(const BaseEventData&)>;

    // Set by the designer: ignore cancel events.
    bool disableCancelHandler = false;
    CancelAction cancel;

    void SetCancelAction(CancelAction action) { cancel = std::move(action); }
    // Runs the action unless the handler is disabled; nothing when no action is set.
    void OnCancel(const BaseEventData& eventData);
    // The event system's cancel event.
    void OnCancel() override;
};

} // namespace ScreenMgr
