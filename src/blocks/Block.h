// One offered piece: a root with one child per element. It learns its shape from its
// elements once per pooled instance, follows the finger above the touch point while dragged,
// glides home or onto its landing cells, and animates its scale and tint.
#pragma once

#include <string>
#include <vector>

#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace engine {
class SpriteRenderer;
class Transform;
} // namespace engine

namespace Orvo {

class Block : public BaseBehaviour {
public:
    using Callback = engine::TweenCallback; // kept in place: placements do not allocate

    // How far above the finger a held block floats, in world units.
    static constexpr float LIFT = 3.5f;

    void Configure();
    void ConfigureType(const GridElementTypeData* typeData);
    void ConfigureOriginalPosition(engine::Vec3 localPosition);
    void HandleSelected(engine::Vec3 worldPosition);
    void HandleMoving(engine::Vec3 worldPosition);
    void HandleRelease();
    void MoveBack();
    void PlaceBlock(engine::Vec3 targetPosition, Callback onPlacedBlock);
    void ScaleWithChildren(float blockScale, float childScale, float duration, Callback onComplete);
    void Active();
    void Deactive();
    void Reset();
    // Designer tool: centres the elements on the block's origin.
    void CalculateChildrenPositions();

    void LateUpdate() override;

    engine::Transform& VTransform() { return transform(); }
    const std::vector<engine::Transform*>& elements() const { return m_ElementTransforms; }
    const std::vector<GridCoordinate>& relativeGridCoordinates() const {
        return m_RelativeGridCoordinates;
    }
    const GridElementTypeData* typeData() const { return m_TypeData; }
    const std::string& Id() const { return m_Id; }
    void SetId(std::string id) { m_Id = std::move(id); }
    // Where the block rests in its slot, in world space now: the slot moves with the tray.
    engine::Vec3 originalPosition() const;
    engine::Rect blockRect() const { return m_BlockRect; }
    bool isMoving() const { return m_ShouldMove; }

protected:
    void ReleaseFields() override;

private:
    void CalculateBlockRect();
    void SetSortingOrder(int order);

    Callback m_OnPlacedBlock;
    std::vector<engine::SpriteRenderer*> m_ElementRenderers;
    std::vector<engine::Transform*> m_ElementTransforms;
    std::string m_Id;
    std::vector<GridCoordinate> m_RelativeGridCoordinates;
    const GridElementTypeData* m_TypeData = nullptr;
    engine::Rect m_BlockRect;
    // The home in the parent's space, so that a block gliding home while the tray slides
    // lands in its slot and not where the slot was when the glide began.
    engine::Vec3 m_OriginalLocalPosition;
    bool m_HandMoving = false;
    bool m_ShouldMove = false;
    bool m_HandReleased = false;
    bool m_ShouldMoveBack = false;
    bool m_ShouldBePlaced = false;
    engine::Vec3 m_LastTargetPosition;
    engine::Vec3 m_TargetPosition;
    bool m_HasConfigured = false;
};

} // namespace Orvo
