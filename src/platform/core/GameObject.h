// A named object of a scene: a transform, an active flag, a tag and a list of components.
// Objects are created and destroyed through the World; destruction takes effect at the end
// of the frame.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace engine {

class World;

// Owns its transform and components, and holds a plain pointer to the World it belongs to. The
// active state is kept twice: the object's own flag, and the result of combining it with the
// parent's state, which is stored so that reading it needs no walk up the tree.
class GameObject : public Object {
public:
    GameObject(World& world, std::string name, bool isRect);
    ~GameObject() override;

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    bool activeSelf() const { return m_ActiveSelf; }
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const { return *m_Transform; }
    // The RectTransform of a UI object; none for a world-space object.
    RectTransform* rectTransform() const {
        // The cast is unchecked at run time and relies on IsRect() being true only for a
        // RectTransform.
        return m_Transform->IsRect() ? static_cast<RectTransform*>(m_Transform.get()) : nullptr;
    }
    World& world() const { return *m_World; }

    // The component is constructed before it is attached, so T's constructor must not use
    // gameObject(), transform() or world(). The returned pointer does not own the component; this
    // object does.
    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // Returns the first match in the order the components were added. T may be a base class, and
    // components already marked for destruction are passed over.
    template <typename T> T* GetComponent() const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested())
                return t;
        return nullptr;
    }

    // Searches depth first, starting with this object, which is searched even when inactive.
    // Without includeInactive, an inactive child is skipped together with everything below it.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>())
            return t;
        for (Transform* child : m_Transform->children()) {
            GameObject& go = child->gameObject();
            if (!includeInactive && !go.activeInHierarchy())
                continue;
            if (auto* t = go.GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }

    // Appends to `out` without clearing it, parents before their children. Unlike GetComponent, it
    // also returns components already marked for destruction.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        for (Transform* child : m_Transform->children()) {
            GameObject& go = child->gameObject();
            if (includeInactive || go.activeInHierarchy())
                go.GetComponentsInChildren(out, includeInactive);
        }
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }
    bool dontDestroyOnLoad() const { return m_DontDestroyOnLoad; }

private:
    friend class World;
    friend class Transform;
    // Takes ownership, and registers the component with the World if it is a Behaviour.
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy(bool parentActive);

    World* m_World;
    std::string m_Name;
    std::string m_Tag = "Untagged";
    bool m_ActiveSelf = true;
    // Starts true like m_ActiveSelf, so a new object placed under an inactive parent registers as
    // a change and is deactivated.
    bool m_ActiveInHierarchy = true;
    bool m_DontDestroyOnLoad = false;
    std::unique_ptr<Transform> m_Transform;
    std::vector<std::unique_ptr<Component>> m_Components;
};

} // namespace engine
