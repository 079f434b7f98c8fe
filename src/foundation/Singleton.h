// Process-wide services reached by type: Singleton<T>::Instance() finds the one object of T
// in the loaded scenes, or creates it. A second object of T destroys itself when created.
// T declares its full type name as `static constexpr const char* TYPE_NAME`. Look-ups run on
// the main thread, as the world they search and the objects they make do: results of other
// threads reach the game through the world's main-thread queue first.
#pragma once

#include <string>

#include "foundation/BaseBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

template <typename T> class Singleton : public BaseBehaviour {
public:
    static T* Instance() {
        if (!s_Instance) {
            engine::World* world = engine::World::Current();
            if (!world)
                return nullptr;
            if (T* found = world->template FindObjectOfType<T>())
                s_Instance = found;
            if (!s_Instance) {
                engine::GameObject* go =
                    world->CreateGameObject(std::string(T::TYPE_NAME) + " (Singleton)");
                T* created = go->AddComponent<T>();
                s_Instance = created;
                world->DontDestroyOnLoad(go);
            }
        }
        return s_Instance.Get();
    }

    static bool s_InstanceExists() { return static_cast<bool>(s_Instance); }
    static bool ShuttingDown() { return m_ShuttingDown; }

protected:
    Singleton() = default;

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (s_Instance && s_Instance.Get() != self) {
            world().Destroy(&gameObject());
            return;
        }
        s_Instance = self;
    }

    void OnDestroy() override {
        BaseBehaviour::OnDestroy();
        if (s_Instance.Get() == static_cast<T*>(this))
            s_Instance.Reset();
        m_ShuttingDown = true;
    }

    void OnApplicationQuit() override { m_ShuttingDown = true; }

    // Whether this object is the registered instance (a duplicate is not, and is on its way
    // out); subclasses skip their own creation work when it is not.
    bool IsRegisteredInstance() const { return s_Instance.Get() == static_cast<const T*>(this); }

private:
    static inline bool m_ShuttingDown = false;
    static inline engine::Ref<T> s_Instance;
};

// A singleton whose object survives scene loads.
template <typename T> class PersistentSingleton : public Singleton<T> {
protected:
    void Awake() override {
        Singleton<T>::Awake();
        if (!this->IsDestroyRequested() && !this->gameObject().IsDestroyRequested())
            this->world().DontDestroyOnLoad(&this->gameObject());
    }
};
