// Components attach behaviour and data to a game object. Behaviour adds the lifecycle steps
// the frame loop calls: created, enabled, first frame, per frame, late per frame, disabled,
// destroyed, focus and quit.
#pragma once

#include "platform/core/Object.h"
#include "platform/seq/SeqWaits.h"
#include "platform/seq/Sequence.h"
#include "platform/seq/SequenceScheduler.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    GameObject& gameObject() const { return *m_GameObject; }
    Transform& transform() const;
    World& world() const;

private:
    friend class GameObject;
    GameObject* m_GameObject = nullptr;
};

class Behaviour : public Component {
public:
    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    // The window stays on screen but another one has the keyboard (it came in front): a
    // moment to save, not a leave.
    virtual void OnKeyboardFocusLost() {}
    virtual void OnApplicationQuit() {}

    // Runs `sequence` on this behaviour at once, up to its first wait. It stops when this
    // behaviour's object is deactivated or destroyed. An inactive object starts nothing.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceId id) const;

private:
    friend class World;
    friend class GameObject;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_OnEnableCalled = false;
    bool m_Registered = false;
};

} // namespace engine
