// Base of every engine object (game objects and components) and the weak handle to one.
// A handle compares equal to none once its object has been destroyed, so game code can
// keep references without owning them and test them like the engine's null objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared between an object and its handles; cleared when the object is released.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : m_Life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_Life->alive = false; }

    // True once Destroy has been asked for (the object lives until the end of the frame).
    bool IsDestroyRequested() const { return m_DestroyRequested; }
    const std::shared_ptr<LifeToken>& Life() const { return m_Life; }

protected:
    friend class World;
    bool m_DestroyRequested = false;

private:
    std::shared_ptr<LifeToken> m_Life;
};

// A weak reference to an engine object of type T.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_Object(object) {
        if (object)
            m_Life = object->Life();
    }
    template <typename U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return (m_Life && m_Life->alive) ? m_Object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() {
        m_Object = nullptr;
        m_Life.reset();
    }

private:
    T* m_Object = nullptr;
    std::shared_ptr<LifeToken> m_Life;
};

} // namespace engine
