// The running game: every game object, the scenes, the frame loop and the clocks.
// One World is current at a time (the game's, or a test fixture's); the static helpers
// (Time, FindObjectOfType, Destroy) act on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FrameClock.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"

namespace engine {

class SequenceScheduler;
struct SeqClock;

// Engine subsystems (input, UI events, audio, tweens) hook into fixed points of the frame.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    // After service results are delivered and before any behaviour's Update.
    virtual void OnFrameStart() {}
    // After the timed sequences resume and before LateUpdate, with the frame's scaled and real
    // time steps (the tweens advance here).
    virtual void OnFrameAdvance(float deltaTime, float unscaledDeltaTime) {
        (void)deltaTime;
        (void)unscaledDeltaTime;
    }
    // After LateUpdate, before objects are released.
    virtual void OnFrameEnd() {}
    // True while the system has work for the next frame (queued input), so the loop may
    // not sleep.
    virtual bool NeedsFrame() const { return false; }
};

using SceneBuilder = std::function<void(World&)>;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    static void SetCurrent(World* world);

    // Objects.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    // First object, in creation order, whose name matches and that is active.
    GameObject* Find(const std::string& name) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_Objects; }

    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : m_Objects) {
            if (go->IsDestroyRequested() || (!includeInactive && !go->activeInHierarchy()))
                continue;
            if (T* t = go->GetComponent<T>())
                return t;
        }
        return nullptr;
    }

    // Scenes. Loading happens at the end of the current frame, as the game expects.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    void LoadScene(const std::string& name);
    // Loads at once; for start-up and tests.
    void LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return m_ActiveScene; }

    // While building, Awake and OnEnable wait until EndBuild, so that a builder can wire
    // references between objects before any of them runs.
    void BeginBuild();
    void EndBuild();

    // The frame loop. Tick runs one whole frame except drawing.
    void Tick(double realDeltaSeconds);
    void QueueFocus(bool hasFocus);
    // Focus changes queued for the next frame, oldest first.
    const std::vector<bool>& pendingFocus() const { return m_PendingFocus; }
    // Delivers a focus change at once, outside a frame (the runtime's last act before quit).
    void DeliverFocusNow(bool hasFocus) { DeliverFocus(hasFocus); }
    // Another window took the keyboard: behaviours hear of it in the next frame, after its
    // focus changes. The app's focus is unchanged.
    void QueueKeyboardFocusLost() { m_PendingKeyboardFocusLost = true; }
    bool pendingKeyboardFocusLost() const { return m_PendingKeyboardFocusLost; }
    void SendApplicationQuit();
    // Real seconds, from the last frame, during which no frame has work to do: 0 while a
    // tween runs, a sequence waits for a frame or a condition, a service result or input is
    // queued, or objects, focus changes or a scene load wait; otherwise the time until the
    // first timed wait or delayed service event ends (infinity when there is none).
    // Behaviours' Update still runs in every frame; a loop that sleeps runs the frames it
    // skipped afterwards, so they see the same time steps.
    double SecondsToNextWork() const;
    void AddFrameSystem(FrameSystem* system);
    void RemoveFrameSystem(FrameSystem* system);
    // The frame system of type T that this world owns, made and added on first use (the tween
    // manager is one): a subsystem above the core keeps its per-world state here, and it ends
    // with the world, after the world's objects.
    template <typename T> T& Own() {
        for (const auto& owned : m_Owned)
            if (T* system = dynamic_cast<T*>(owned.get()))
                return *system;
        auto made = std::make_unique<T>();
        T& system = *made;
        AddFrameSystem(&system);
        m_Owned.push_back(std::move(made));
        return system;
    }

    FrameClock& clock() { return m_Clock; }
    const FrameClock& clock() const { return m_Clock; }
    SequenceScheduler& sequences() { return *m_Sequences; }
    MainThreadQueue& mainThread() { return m_MainThread; }
    bool quitRequested() const { return m_QuitRequested; }
    void RequestQuit() { m_QuitRequested = true; }

private:
    friend class GameObject;
    friend class Behaviour;
    void Register(Behaviour* behaviour);
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    void CallAwakeAndEnable(Behaviour* b);
    void CallDisable(Behaviour* b);
    void ProcessDestroyed();
    void ReleaseObject(GameObject* go);
    void UnloadScene();
    void DeliverFocus(bool hasFocus);

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<Behaviour*> m_Behaviours;
    std::vector<GameObject*> m_PendingObjects;
    std::vector<Component*> m_PendingComponents;
    std::vector<Behaviour*> m_PendingAwake;
    std::vector<FrameSystem*> m_Systems;
    std::vector<bool> m_PendingFocus;
    bool m_PendingKeyboardFocusLost = false;
    std::map<std::string, SceneBuilder> m_Scenes;
    std::string m_ActiveScene;
    std::string m_SceneToLoad;
    FrameClock m_Clock;
    std::unique_ptr<SeqClock> m_SeqClock;
    std::unique_ptr<SequenceScheduler> m_Sequences;
    std::vector<std::unique_ptr<FrameSystem>> m_Owned;
    MainThreadQueue m_MainThread;
    int m_BuildDepth = 0;
    bool m_BehavioursDirty = false;
    bool m_QuitRequested = false;
    bool m_FirstTick = true;
    // The screen's size and safe area as of the last frame: a change needs a frame to refit.
    int m_ScreenChangesSeen = -1;
};

// Static views of the current world's clock, named as the game reads them.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double gameTime();
    static float time(); // scaled seconds since the active scene was loaded
    static float timeSinceLevelLoad() { return time(); }
    static float realtimeSinceStartup();
    static uint64_t frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

} // namespace engine
