/*
 * Forwards each query to the current InputSystem, looked up anew on every call, and answers with a
 * fixed default when there is none.
 */
#include "platform/input/Input.h"

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace engine {

int Input::touchCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->touchCount() : 0;
}

const Touch& Input::GetTouch(int index) {
    // Static because a reference to it is returned and must outlive the call.
    static const Touch NONE{};
    if (const InputSystem* s = InputSystem::Current())
        return s->GetTouch(index);
    Log::Error("Input.GetTouch: no input system");
    return NONE;
}

// Without a system a setting is not remembered: SetMultiTouchEnabled does nothing and this reads
// true.
bool Input::multiTouchEnabled() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->multiTouchEnabled() : true;
}

void Input::SetMultiTouchEnabled(bool enabled) {
    if (InputSystem* s = InputSystem::Current())
        s->SetMultiTouchEnabled(enabled);
}

bool Input::backKeyUp() {
    const InputSystem* s = InputSystem::Current();
    return s && s->backKeyUp();
}

int Input::actionCount() {
    const InputSystem* s = InputSystem::Current();
    return s ? s->actionCount() : 0;
}

InputAction Input::GetAction(int index) {
    if (const InputSystem* s = InputSystem::Current())
        return s->GetAction(index);
    Log::Error("Input.GetAction: no input system");
    // Only a filler for the error case; actionCount is 0 here, so a loop bounded by it never gets
    // this far.
    return InputAction::Submit;
}

} // namespace engine
