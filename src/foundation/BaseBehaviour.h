// The common base of the game's behaviours. When its object is destroyed a behaviour
// releases what it holds: its lists and maps are emptied and its references reset, so a
// destroyed object keeps nothing else alive and nothing reads stale data through it.
#pragma once

#include "platform/core/Component.h"

class BaseBehaviour : public engine::Behaviour {
public:
    void OnDestroy() override { ReleaseFields(); }

protected:
    // Each behaviour empties its own list and map fields and resets its references here;
    // fields of primitive types keep their values.
    virtual void ReleaseFields() {}
};
