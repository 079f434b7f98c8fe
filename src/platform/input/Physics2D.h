// Point queries over the current world's 2D box colliders.
#pragma once

#include "platform/core/Math.h"

namespace engine {

class BoxCollider2D;

class Physics2D {
public:
    // The enabled collider on an active object that contains the point, or none. Where
    // several do, the one on the object created last wins (within an object, the collider
    // added last), so a piece created over a board cell is found before the cell.
    static BoxCollider2D* OverlapPoint(Vec2 worldPoint);
};

} // namespace engine
