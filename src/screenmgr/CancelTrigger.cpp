#include "screenmgr/CancelTrigger.h"

#include "platform/input/EventSystem.h"
#include "screenmgr/Guard.h"

namespace ScreenMgr {

void CancelTrigger::OnCancel(const BaseEventData& eventData) {
    if (disableCancelHandler || !cancel)
        return;
    cancel(eventData);
}

void CancelTrigger::OnCancel() {
    // The back key reaches this from the event system's frame work: nothing may escape.
    RunGuarded("CancelTrigger",
               [this] { OnCancel(BaseEventData{engine::EventSystem::Current()}); });
}

} // namespace ScreenMgr
