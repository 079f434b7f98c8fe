/*
 * Computes a collider's world-space box from its transform's position and scale.
 */
#include "platform/input/BoxCollider2D.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace engine {

Rect BoxCollider2D::bounds() const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec3 pos = t.position();
    Vec2 centre{pos.x + offset.x * scale.x, pos.y + offset.y * scale.y};
    // Absolute values keep a mirrored box positive: size 2 at scale -3 gives a half width of 3.
    Vec2 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
    return {centre.x - half.x, centre.y - half.y, half.x * 2.0f, half.y * 2.0f};
}

} // namespace engine
