/*
 * Keeps each object's effective active state in step with its own flag and its ancestors, and ties
 * components to their object and the World. SetActive and OnParentChanged both feed
 * RefreshActiveInHierarchy, which tells the World about a change and then walks down the children.
 * Behaviour's enabling and sequence calls are passed on to the World and its scheduler once the
 * object's state allows it.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, bool isRect)
    : m_World(&world), m_Name(std::move(name)),
      m_Transform(isRect ? std::make_unique<RectTransform>(*this)
                         : std::make_unique<Transform>(*this)) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    m_Components.clear();
}

void GameObject::SetActive(bool active) {
    if (active == m_ActiveSelf)
        return;
    m_ActiveSelf = active;
    Transform* p = m_Transform->parent();
    RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    Transform* p = m_Transform->parent();
    RefreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

// An unchanged result ends the walk, since the children depend on this object only through that
// result. A child whose own flag is off therefore stays inactive when its parent is activated, and
// its subtree is not visited.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && m_ActiveSelf;
    if (now == m_ActiveInHierarchy)
        return;
    m_ActiveInHierarchy = now;
    if (now)
        m_World->Activate(*this);
    else
        m_World->Deactivate(*this);
    // Size and element are read again on each step, so no iterator is held across the calls into
    // the World.
    for (size_t i = 0; i < m_Transform->children().size(); ++i)
        m_Transform->children()[i]->gameObject().RefreshActiveInHierarchy(now);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The owner is set before Register, because gameObject() dereferences this pointer.
    component->m_GameObject = this;
    Component* raw = component.get();
    m_Components.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(raw))
        m_World->Register(b);
}

Transform& Component::transform() const {
    return m_GameObject->transform();
}
World& Component::world() const {
    return m_GameObject->world();
}

void Behaviour::SetEnabled(bool value) {
    if (value == m_Enabled)
        return;
    m_Enabled = value;
    World& w = world();
    // On an inactive object only the flag changes; no enable or disable call is made from here.
    if (!gameObject().activeInHierarchy() || IsDestroyRequested())
        return;
    if (value)
        w.CallAwakeAndEnable(this);
    else
        w.CallDisable(this);
}

SequenceId Behaviour::StartSequence(Sequence sequence) {
    if (!gameObject().activeInHierarchy() || IsDestroyRequested()) {
        Log::Warning("Sequence not started: " + gameObject().name() + " is inactive");
        // 0 is the result when nothing was started.
        return 0;
    }
    return world().sequences().Start(this, std::move(sequence));
}

void Behaviour::StopSequence(SequenceId id) {
    world().sequences().Stop(id);
}

void Behaviour::StopAllSequences() {
    world().sequences().StopAll(this);
}

bool Behaviour::IsSequenceRunning(SequenceId id) const {
    return world().sequences().IsRunning(id);
}

bool Behaviour::isActiveAndEnabled() const {
    return m_Enabled && gameObject().activeInHierarchy();
}

} // namespace engine
