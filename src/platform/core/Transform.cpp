/*
 * Maintains a tree of transforms whose stored values are relative to the parent, and works out
 * world values by walking up the parents on each call, with nothing cached. SetParent and
 * DetachFromParent keep the parent pointer and the parent's child list in step, and the list order
 * is the sibling order. RectTransform derives its position from anchors, pivot and size instead,
 * passing points up through its rectangular parents to the canvas.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {
namespace {

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;

// Turns v about the z axis, counterclockwise for positive degrees: (1, 0) by 90 becomes (0, 1).
// The zero case returns v exactly, without rounding.
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0.0f)
        return v;
    float c = std::cos(degrees * DEG_TO_RAD);
    float s = std::sin(degrees * DEG_TO_RAD);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

} // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_Parent || newParent == this)
        return;
    // Read before detaching, because the world position depends on the old parent.
    Vec3 world = position();
    DetachFromParent();
    m_Parent = newParent;
    if (m_Parent)
        m_Parent->m_Children.push_back(this);
    if (worldPositionStays)
        SetPosition(world);
    // Comes last, so the object is told only when the links and the position are final.
    m_GameObject->OnParentChanged();
}

void Transform::DetachFromParent() {
    if (!m_Parent)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

// Follows one name per level, such as "panel/title", and returns this transform for an empty path.
// Where siblings share a name only the first is followed, even if the rest of the path exists
// under another.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_Children)
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!m_Parent)
        return 0;
    const auto& siblings = m_Parent->m_Children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The index applies to the list without this transform: in A, B, C, moving A to 1 gives B, A,
    // C. Clamping also lets SetAsLastSibling pass the full child count.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_Parent)
        SetSiblingIndex(static_cast<int>(m_Parent->m_Children.size()));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_Parent)
        t = t->m_Parent;
    return t;
}

Vec3 Transform::position() const {
    return m_Parent ? m_Parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    localPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
}

// Multiplies the scales up the chain by component; rotations between the levels are not taken into
// account.
Vec3 Transform::lossyScale() const {
    return m_Parent ? Vec3::Scale(m_Parent->lossyScale(), localScale) : localScale;
}

float Transform::rotation() const {
    return m_Parent ? m_Parent->rotation() + localRotation : localRotation;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scales, then rotates, then moves. InverseTransformPoint undoes these in the opposite order,
    // so a change here needs its match there.
    Vec3 p = position() + Rotate(Vec3::Scale(local, lossyScale()), rotation());
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 d = Rotate(world - position(), -rotation());
    Vec3 s = lossyScale();
    // An axis with zero scale cannot be inverted, so its local coordinate becomes 0 instead of
    // infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(d.z, s.z)};
}

const RectTransform* RectTransform::RectParent() const {
    Transform* p = parent();
    // A parent that is not a rectangle counts as none, which ends the walk to the canvas here and
    // leaves the anchors a parent size of zero.
    return (p && p->IsRect()) ? static_cast<const RectTransform*>(p) : nullptr;
}

Rect RectTransform::rect() const {
    const RectTransform* p = RectParent();
    Vec2 parentSize = p ? p->rect().Size() : Vec2{};
    // The anchors take a share of the parent and sizeDelta adds to it: with a parent width of 400,
    // anchors 0.25 and 0.75 and sizeDelta 20, w is 220. The result is placed around the pivot, so
    // a pivot of 0.5 gives x = -110.
    float w = (anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y;
    return {-w * pivot.x, -h * pivot.y, w, h};
}

Vec2 RectTransform::PivotInParent() const {
    const RectTransform* p = RectParent();
    if (!p)
        return anchoredPosition;
    Rect pr = p->rect();
    float minX = pr.x + anchorMin.x * pr.width;
    float maxX = pr.x + anchorMax.x * pr.width;
    float minY = pr.y + anchorMin.y * pr.height;
    float maxY = pr.y + anchorMax.y * pr.height;
    // The pivot picks a point between the anchors, and anchoredPosition shifts it. With a parent x
    // of -200 and width 400, anchors 0.25 and 0.75 lie at -100 and 100; pivot 0.5 gives 0, and a
    // shift of 10 gives 10.
    return {minX + (maxX - minX) * pivot.x + anchoredPosition.x,
            minY + (maxY - minY) * pivot.y + anchoredPosition.y};
}

Vec2 RectTransform::CanvasPoint(Vec2 local) const {
    // The result is relative to the parent's pivot, which is the form the parent's own CanvasPoint
    // expects. Only scale and offset are applied, not rotation.
    Vec2 inParent = PivotInParent() + Vec2{local.x * localScale.x, local.y * localScale.y};
    const RectTransform* p = RectParent();
    return p ? p->CanvasPoint(inParent) : inParent;
}

Vec2 RectTransform::CanvasScale() const {
    const RectTransform* p = RectParent();
    Vec2 s{localScale.x, localScale.y};
    if (p) {
        Vec2 ps = p->CanvasScale();
        s = {s.x * ps.x, s.y * ps.y};
    }
    return s;
}

Rect RectTransform::CanvasRect() const {
    Rect r = rect();
    Vec2 a = CanvasPoint(r.Min());
    Vec2 b = CanvasPoint(r.Max());
    // A negative scale swaps the corners, so the minimum and the absolute difference keep the
    // origin at the bottom left and the size positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// With these values the rectangle matches its parent's, whatever the pivot.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

Vec3 RectTransform::position() const {
    Vec2 p = CanvasPoint({0, 0});
    return {p.x, p.y, localPosition.z};
}

void RectTransform::SetPosition(Vec3 world) {
    Vec2 current = CanvasPoint({0, 0});
    Vec2 scale = RectParent() ? RectParent()->CanvasScale() : Vec2{1, 1};
    // The canvas distance is divided by the parent's scale: at scale 2, a move of 10 adds 5. An
    // axis with zero scale is left as it was, and world.z is not used.
    if (scale.x != 0.0f)
        anchoredPosition.x += (world.x - current.x) / scale.x;
    if (scale.y != 0.0f)
        anchoredPosition.y += (world.y - current.y) / scale.y;
}

} // namespace engine
