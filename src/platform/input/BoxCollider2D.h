// An axis-aligned box that Physics2D's point test finds. Size and offset are in local units,
// scaled by the transform's world scale and centred on the transform's world position;
// rotation is not applied.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class BoxCollider2D : public Behaviour {
public:
    Vec2 size{1.0f, 1.0f};
    Vec2 offset;

    // The box in world space.
    Rect bounds() const;
    bool OverlapPoint(Vec2 worldPoint) const { return bounds().Contains(worldPoint); }
};

} // namespace engine
