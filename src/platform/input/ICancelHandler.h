// Implemented by a component that reacts when the event system sends Cancel to the selected
// object (a popup closing on the back key, for instance).
#pragma once

namespace engine {

class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel() = 0;
};

} // namespace engine
