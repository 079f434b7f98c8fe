// A UI element that remembers two anchored positions, so a screen can put it at either or
// animate it between them.
#pragma once

#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"

namespace engine {
class RectTransform;
}

class GUIMovementItem : public BaseBehaviour {
public:
    // Set by the designer.
    engine::Vec2 m_OriginalAnchorPosition;
    engine::Vec2 m_TargetAnchorPosition;

    engine::RectTransform* rectTrans() const;
    engine::Vec2 originalAnchorPosition() const { return m_OriginalAnchorPosition; }
    engine::Vec2 targetAnchorPosition() const { return m_TargetAnchorPosition; }

    void SetOriginalAnchorFromCurrentAnchor();
    void SetTargetAnchorFromCurrentAnchor();
    void ApplyOriginalAnchorFromCurrentAnchor();
    void ApplyTargetAnchorFromCurrentAnchor();
};
