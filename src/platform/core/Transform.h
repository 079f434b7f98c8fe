// Position, scale and rotation of a game object in a parent/child hierarchy. RectTransform
// adds the anchored layout of UI elements; its world space is the canvas (canvas units,
// origin at the bottom left).
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_GameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    virtual ~Transform() = default;

    GameObject& gameObject() const { return *m_GameObject; }
    Transform* parent() const { return m_Parent; }
    // Re-parents this transform. With worldPositionStays the world position is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = false);
    const std::vector<Transform*>& children() const { return m_Children; }
    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    // Room for `count` children, so objects parented here during play do not grow the list.
    void ReserveChildren(size_t count) { m_Children.reserve(count); }
    Transform* GetChild(int index) const;
    // A descendant by slash-separated path of names ("Panel/Button"); none if absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform* root();

    Vec3 localPosition;
    Vec3 localScale = Vec3::One();
    float localRotation = 0.0f; // degrees, counter-clockwise about the view axis

    // World position of the origin (for a RectTransform: the pivot on the canvas).
    virtual Vec3 position() const;
    virtual void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotation() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    virtual bool IsRect() const { return false; }

private:
    friend class World;
    void DetachFromParent();

    GameObject* m_GameObject;
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
};

// A UI rectangle laid out inside its parent's rectangle.
class RectTransform : public Transform {
public:
    using Transform::Transform;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    // This rectangle in its own space, relative to its pivot (unscaled).
    Rect rect() const;
    // The pivot's position in the parent's space (relative to the parent's pivot).
    Vec2 PivotInParent() const;
    // A point of this rectangle's own space mapped onto the canvas.
    Vec2 CanvasPoint(Vec2 local) const;
    // The rectangle as it lies on the canvas, scales of every ancestor applied.
    Rect CanvasRect() const;
    Vec2 CanvasScale() const;

    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretches to fill the parent, with an inset of zero.
    void Stretch();

    Vec3 position() const override;
    void SetPosition(Vec3 world) override;
    bool IsRect() const override { return true; }

private:
    const RectTransform* RectParent() const;
};

} // namespace engine
