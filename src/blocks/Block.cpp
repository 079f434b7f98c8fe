/*
 * Moves one piece by flags: the selection, release, move-back and placement calls set a target and
 * a state, and LateUpdate does the travelling frame by frame. Configure must come first, because
 * scaling, tinting and sorting work on the element lists it collects. A drag runs from
 * HandleSelected through HandleMoving to HandleRelease, then ends in MoveBack or PlaceBlock.
 */
#include "blocks/Block.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Tweens.h"

namespace Orvo {

void Block::ReleaseFields() {
    m_OnPlacedBlock = nullptr;
    m_ElementRenderers.clear();
    m_ElementTransforms.clear();
    m_Id.clear();
    m_RelativeGridCoordinates.clear();
    m_TypeData = nullptr;
}

void Block::Configure() {
    if (m_HasConfigured)
        return;
    m_ElementRenderers.clear();
    m_ElementTransforms.clear();
    m_RelativeGridCoordinates.clear();
    engine::Vec3 reference;
    for (engine::Transform* child : transform().children()) {
        auto* renderer = child->gameObject().GetComponent<engine::SpriteRenderer>();
        // A child without a sprite renderer enters none of the lists, so one index means the same
        // element in all three.
        if (!renderer)
            continue;
        child->localScale = engine::Vec3::One();
        // The first element is the origin, so its coordinate is (0, 0). With elements at (-1, 0)
        // and (0, 1), the second gets (1, 1).
        if (m_ElementTransforms.empty())
            reference = child->localPosition;
        m_ElementTransforms.push_back(child);
        m_ElementRenderers.push_back(renderer);
        renderer->sortingOrder = 15;
        // Truncation toward zero, as the designer's grid of whole units expects.
        m_RelativeGridCoordinates.emplace_back(
            static_cast<int32_t>(child->localPosition.x - reference.x),
            static_cast<int32_t>(child->localPosition.y - reference.y));
    }
    CalculateBlockRect();
    m_HasConfigured = true;
}

void Block::CalculateBlockRect() {
    if (m_ElementTransforms.empty())
        return;
    float minX = m_ElementTransforms[0]->localPosition.x, maxX = minX;
    float minY = m_ElementTransforms[0]->localPosition.y, maxY = minY;
    for (const engine::Transform* t : m_ElementTransforms) {
        minX = std::min(minX, t->localPosition.x);
        maxX = std::max(maxX, t->localPosition.x);
        minY = std::min(minY, t->localPosition.y);
        maxY = std::max(maxY, t->localPosition.y);
    }
    // The rect holds the centre and the span between element origins, not their outer edges:
    // elements at x 0, 1 and 2 give centre 1 and width 2.
    m_BlockRect = {(minX + maxX) / 2, (minY + maxY) / 2, maxX - minX, maxY - minY};
}

void Block::CalculateChildrenPositions() {
    for (engine::Transform* t : m_ElementTransforms) {
        t->localPosition -= engine::Vec3(m_BlockRect.x, m_BlockRect.y, 0);
        t->gameObject().SetName("Element");
    }
}

void Block::ConfigureType(const GridElementTypeData* typeData) {
    m_TypeData = typeData;
    for (engine::SpriteRenderer* r : m_ElementRenderers) {
        // A null record blanks the sprites. The white tint below replaces a grey left on a reused
        // block by Deactive.
        r->sprite = typeData ? typeData->icon : nullptr;
        r->color = engine::Color::White();
    }
}

void Block::ConfigureOriginalPosition(engine::Vec3 localPosition) {
    transform().localPosition = localPosition;
    m_OriginalLocalPosition = localPosition;
}

engine::Vec3 Block::originalPosition() const {
    const engine::Transform* parent = transform().parent();
    // Without a parent, local space is already world space.
    return parent ? parent->TransformPoint(m_OriginalLocalPosition) : m_OriginalLocalPosition;
}

void Block::SetSortingOrder(int order) {
    for (engine::SpriteRenderer* r : m_ElementRenderers)
        r->sortingOrder = order;
}

void Block::HandleSelected(engine::Vec3 p) {
    // Clearing the flags lets a block be caught again while it is still gliding home.
    m_ShouldBePlaced = false;
    m_HandMoving = false;
    m_HandReleased = false;
    m_ShouldMoveBack = false;
    m_ShouldMove = true;
    // A touch at y -6 aims the block at y -2.5. The grab point is kept as the reference for
    // HandleMoving.
    m_TargetPosition = m_LastTargetPosition = {p.x, p.y + LIFT, p.z};
    ScaleWithChildren(1.0f, 0.9f, 0.2f, nullptr);
    SetSortingOrder(36);
}

void Block::HandleMoving(engine::Vec3 p) {
    m_TargetPosition = {p.x, p.y + LIFT, p.z};
    // The distance is measured from the grab point, not from the previous event, so a slow drag
    // counts too once it adds up to 0.2. The flag then holds until the next grab.
    if (engine::Vec3::Distance(m_TargetPosition, m_LastTargetPosition) >= 0.2f)
        m_HandMoving = true;
}

void Block::HandleRelease() {
    m_HandReleased = true;
    SetSortingOrder(35);
}

void Block::MoveBack() {
    m_ShouldMoveBack = true;
    m_TargetPosition = originalPosition();
    ScaleWithChildren(0.5f, 1.0f, 0.2f, nullptr);
}

void Block::PlaceBlock(engine::Vec3 targetPosition, Callback onPlacedBlock) {
    // This just stores the target and the callback. The block travels because HandleSelected left
    // m_ShouldMove on, and the callback runs from LateUpdate on arrival.
    m_TargetPosition = targetPosition;
    m_OnPlacedBlock = std::move(onPlacedBlock);
    m_ShouldBePlaced = true;
}

void Block::Reset() {
    m_ShouldMoveBack = false;
    m_ShouldMove = false;
}

void Block::ScaleWithChildren(float blockScale, float childScale, float duration,
                              Callback onComplete) {
    // A held block is judged where it is drawn, so its size keeps its pace with reduced motion
    // too: the same touches place the same blocks.
    for (engine::Transform* t : m_ElementTransforms)
        engine::Tweens::Scale(*t, childScale, duration).SetKind(engine::TweenKind::Other);
    // The callback hangs on the root's tween alone, so it runs once however many elements there
    // are.
    auto tween =
        engine::Tweens::Scale(transform(), blockScale, duration).SetKind(engine::TweenKind::Other);
    if (onComplete)
        tween.OnComplete(std::move(onComplete));
}

void Block::Active() {
    for (size_t i = 0; i < m_ElementTransforms.size() && i < m_ElementRenderers.size(); ++i)
        engine::RenderTweens::Color(*m_ElementRenderers[i], engine::Color{1, 1, 1, 1}, 0.5f);
}

void Block::Deactive() {
    for (size_t i = 0; i < m_ElementTransforms.size() && i < m_ElementRenderers.size(); ++i)
        engine::RenderTweens::Color(*m_ElementRenderers[i], engine::Color{0.6f, 0.6f, 0.6f, 1},
                                    0.5f);
}

void Block::LateUpdate() {
    if (!m_ShouldMove)
        return;
    float speed;
    // In units per second: 60 to rise to the finger, 150 once dragging, 60 to go home and 3 to
    // settle on the cells. In a frame of 1/60 s, 150 allows 2.5 units and 3 allows 0.05.
    if (!m_HandReleased)
        speed = m_HandMoving ? 150.0f : 60.0f;
    else
        speed = (m_ShouldMoveBack && !m_ShouldBePlaced) ? 60.0f : 3.0f;

    // On its way home the block heads for its slot as it is now, wherever the tray has slid.
    if (m_ShouldMoveBack && !m_ShouldBePlaced)
        m_TargetPosition = originalPosition();
    engine::Vec3 current = transform().position();
    engine::Vec3 delta = m_TargetPosition - current;
    float d = delta.x * delta.x + delta.y * delta.y + delta.z * delta.z;
    float step = speed * engine::Time::deltaTime();
    float distance = std::sqrt(d);
    // A step that would reach or pass the target lands exactly on it, which prevents overshoot and
    // a division by zero.
    engine::Vec3 next = (distance <= step || distance == 0.0f)
                            ? m_TargetPosition
                            : current + delta * (step / distance);
    transform().SetPosition(next);

    // d is a squared distance taken before this frame's step, so 0.4 means about 0.63 units and
    // the 0.2 below about 0.45.
    if (d <= 0.4f && m_ShouldMoveBack) {
        transform().SetPosition(m_TargetPosition);
        m_ShouldMoveBack = false;
        m_ShouldMove = false;
    }
    if (d <= 0.2f && m_ShouldBePlaced) {
        m_ShouldBePlaced = false;
        if (m_OnPlacedBlock) {
            // The callback is moved out and the member cleared before the call, so a callback that
            // starts another placement does not overwrite the one running.
            Callback callback = std::move(m_OnPlacedBlock);
            m_OnPlacedBlock = nullptr;
            callback();
        }
    }
}

} // namespace Orvo
