/*
 * Owns the game objects and runs them frame by frame. Tick advances the clock, delivers waiting
 * results and focus events, then runs Start and Update, sequences, frame systems and LateUpdate,
 * and last frees what was destroyed and loads a requested scene. Destroy only marks and queues;
 * ProcessDestroyed does the teardown, and until then pointers stay valid. A scene build holds back
 * Awake until EndBuild, so a builder can connect its objects first. Time reads the current world's
 * clock, so SetCurrent must have named a world before it is used.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/seq/SequenceScheduler.h"

namespace engine {
namespace {
World* g_Current = nullptr;
}

World::World()
    : m_SeqClock(std::make_unique<SeqClock>()), m_Sequences(std::make_unique<SequenceScheduler>()) {
    // The scheduler is given the clock's address, so Tick overwrites this object in place and does
    // not replace it.
    m_Sequences->SetClock(m_SeqClock.get());
    SetSequenceFailureSink([](std::string_view line) { Log::Error(line); });
    m_Objects.reserve(256);
    m_Behaviours.reserve(512);
    m_PendingObjects.reserve(64);
    m_PendingComponents.reserve(16);
    m_PendingAwake.reserve(64);
}

World::~World() {
    // Tear down as a quitting app does: every object receives its destruction step.
    World* previous = g_Current;
    // Destruction callbacks may use World::Current or Time, so this world is current while they
    // run.
    g_Current = this;
    for (const auto& go : m_Objects)
        if (!go->IsDestroyRequested())
            Destroy(go.get());
    ProcessDestroyed();
    // Owned systems leave m_Systems before they are freed, so the list keeps no pointer to them.
    for (const auto& owned : m_Owned)
        RemoveFrameSystem(owned.get());
    m_Owned.clear();
    g_Current = previous == this ? nullptr : previous;
}

World* World::Current() {
    return g_Current;
}
void World::SetCurrent(World* world) {
    g_Current = world;
}

// The world owns the object; the returned pointer is good until ProcessDestroyed frees it. Without
// a parent it is a root, which UnloadScene destroys unless it is marked to survive.
GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    m_Objects.push_back(std::make_unique<GameObject>(*this, std::move(name), false));
    GameObject* go = m_Objects.back().get();
    if (parent)
        go->transform().SetParent(parent);
    return go;
}

GameObject* World::CreateUIObject(std::string name, Transform* parent) {
    m_Objects.push_back(std::make_unique<GameObject>(*this, std::move(name), true));
    GameObject* go = m_Objects.back().get();
    if (parent)
        go->transform().SetParent(parent);
    return go;
}

// Takes a behaviour in once; a repeated call does nothing. Outside a build, a behaviour on an
// active object wakes before this returns; on an inactive one it waits for Activate.
void World::Register(Behaviour* b) {
    if (b->m_Registered)
        return;
    b->m_Registered = true;
    m_Behaviours.push_back(b);
    if (m_BuildDepth > 0) {
        m_PendingAwake.push_back(b);
        return;
    }
    if (b->gameObject().activeInHierarchy())
        CallAwakeAndEnable(b);
}

void World::CallAwakeAndEnable(Behaviour* b) {
    if (b->IsDestroyRequested())
        return;
    if (!b->m_Awoken) {
        // Set before the call, so an Awake that activates its own object is not entered again.
        // Awake runs once in a lifetime, OnEnable again after each CallDisable.
        b->m_Awoken = true;
        b->Awake();
    }
    // Awake may have deactivated the object, disabled the behaviour or destroyed it.
    if (b->m_Enabled && !b->m_OnEnableCalled && b->gameObject().activeInHierarchy() &&
        !b->IsDestroyRequested()) {
        b->m_OnEnableCalled = true;
        b->OnEnable();
    }
}

// Pairs each OnDisable with an earlier OnEnable, so deactivating a behaviour and then destroying
// it disables it once.
void World::CallDisable(Behaviour* b) {
    if (!b->m_OnEnableCalled)
        return;
    b->m_OnEnableCalled = false;
    b->OnDisable();
}

void World::Activate(GameObject& go) {
    if (m_BuildDepth > 0)
        return;
    // Walked by index, because Awake or OnEnable may add components and move the list.
    for (size_t i = 0; i < go.m_Components.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(go.m_Components[i].get()))
            CallAwakeAndEnable(b);
}

void World::Deactivate(GameObject& go) {
    // Deactivating an object stops the sequences running on its behaviours.
    for (size_t i = 0; i < go.m_Components.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(go.m_Components[i].get())) {
            // OnDisable comes first, so a sequence it starts on this behaviour is stopped too.
            CallDisable(b);
            m_Sequences->StopAll(b);
        }
}

// Builds nest: after two BeginBuild calls the first EndBuild lowers the depth from 2 to 1 and
// wakes nothing; the second reaches 0 and wakes the queue.
void World::BeginBuild() {
    ++m_BuildDepth;
}

void World::EndBuild() {
    assert(m_BuildDepth > 0);
    if (--m_BuildDepth > 0)
        return;
    // Objects built together wake in creation order, each Awake followed by its OnEnable.
    std::vector<Behaviour*> pending;
    // Swapped out so the loop walks a list nothing else changes. The depth is 0 by now, so
    // behaviours registered by an Awake wake inside Register.
    pending.swap(m_PendingAwake);
    for (Behaviour* b : pending)
        if (b->gameObject().activeInHierarchy())
            CallAwakeAndEnable(b);
}

void World::Destroy(GameObject* object) {
    if (!object || object->IsDestroyRequested())
        return;
    // Marked before the recursion, so a second call does nothing and a child already destroyed is
    // not queued twice.
    object->m_DestroyRequested = true;
    m_PendingObjects.push_back(object);
    for (Transform* child : object->transform().children())
        Destroy(&child->gameObject());
}

void World::Destroy(Component* component) {
    if (!component || component->IsDestroyRequested())
        return;
    component->m_DestroyRequested = true;
    m_PendingComponents.push_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
    // The mark goes on the root because UnloadScene looks at roots alone; marking a child
    // therefore keeps its whole tree.
    if (object)
        object->transform().root()->gameObject().m_DontDestroyOnLoad = true;
}

GameObject* World::Find(const std::string& name) const {
    // Objects are kept in creation order, so among active objects sharing a name the oldest is
    // found.
    for (const auto& go : m_Objects)
        if (!go->IsDestroyRequested() && go->activeInHierarchy() && go->name() == name)
            return go.get();
    return nullptr;
}

void World::ProcessDestroyed() {
    // Destruction steps may destroy more; keep going until nothing is pending.
    while (!m_PendingObjects.empty() || !m_PendingComponents.empty()) {
        std::vector<Component*> components;
        // OnDestroy may queue more components while this loop runs; they land in the emptied list
        // and wait for the next round.
        components.swap(m_PendingComponents);
        for (Component* c : components) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                CallDisable(b);
                m_Sequences->StopAll(b);
                // OnDestroy is paired with Awake: a behaviour that never woke is removed without
                // it.
                if (b->m_Awoken)
                    b->OnDestroy();
            }
            GameObject& go = c->gameObject();
            m_BehavioursDirty = true;
            auto& list = go.m_Components;
            auto it =
                std::find_if(list.begin(), list.end(),
                             [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            if (it != list.end()) {
                // Keeps the component alive while it is taken out of both lists; it is freed at
                // the end of this block.
                std::unique_ptr<Component> doomed = std::move(*it);
                list.erase(it);
                m_Behaviours.erase(std::remove(m_Behaviours.begin(), m_Behaviours.end(), c),
                                   m_Behaviours.end());
            }
        }

        std::vector<GameObject*> objects;
        objects.swap(m_PendingObjects);
        // The whole batch gets its OnDestroy before any object is released, so a callback can
        // still follow links to a parent or child dying with it.
        for (GameObject* go : objects)
            for (const auto& c : go->m_Components)
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                    CallDisable(b);
                    m_Sequences->StopAll(b);
                    if (b->m_Awoken)
                        b->OnDestroy();
                }
        for (GameObject* go : objects)
            ReleaseObject(go);
    }
    if (m_BehavioursDirty) {
        // Behaviours go first, since the test reads their game object, which the next erase frees.
        // Both wait for the queues to empty, so callbacks of later rounds can still reach objects
        // from earlier ones.
        m_Behaviours.erase(
            std::remove_if(m_Behaviours.begin(), m_Behaviours.end(),
                           [](Behaviour* b) { return b->gameObject().IsDestroyRequested(); }),
            m_Behaviours.end());
        m_Objects.erase(std::remove_if(m_Objects.begin(), m_Objects.end(),
                                       [](const std::unique_ptr<GameObject>& go) {
                                           return go->IsDestroyRequested();
                                       }),
                        m_Objects.end());
        m_BehavioursDirty = false;
    }
}

void World::ReleaseObject(GameObject* go) {
    Transform& t = go->transform();
    // A surviving parent forgets this child; children being released go with it.
    if (t.parent() && !t.parent()->gameObject().IsDestroyRequested())
        t.DetachFromParent();
    // A child freed after this object must not keep a pointer to it.
    for (Transform* child : t.children())
        child->m_Parent = nullptr;
    t.m_Children.clear();
    // An object destroyed before its build ends would otherwise leave EndBuild a pointer to a
    // freed behaviour.
    m_PendingAwake.erase(std::remove_if(m_PendingAwake.begin(), m_PendingAwake.end(),
                                        [go](Behaviour* b) { return &b->gameObject() == go; }),
                         m_PendingAwake.end());
    m_BehavioursDirty = true;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    m_Scenes[name] = std::move(builder);
}

bool World::HasScene(const std::string& name) const {
    return m_Scenes.count(name) > 0;
}

void World::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    // Only noted here; Tick loads at the end of the frame, so the calling object is not freed
    // while its code runs. A later request in the same frame replaces this one.
    m_SceneToLoad = name;
}

void World::UnloadScene() {
    // Roots are enough, as Destroy takes their children along. Unlike Destroy, this frees the
    // objects before it returns.
    for (const auto& go : m_Objects)
        if (!go->m_DontDestroyOnLoad && !go->transform().parent())
            Destroy(go.get());
    ProcessDestroyed();
}

void World::LoadSceneNow(const std::string& name) {
    auto it = m_Scenes.find(name);
    if (it == m_Scenes.end()) {
        Log::Error("Scene '" + name + "' is not registered");
        return;
    }
    UnloadScene();
    m_ActiveScene = name;
    // Time::time restarts at 0 while gameTime runs on: after a load at gameTime 90, time() reads 5
    // at gameTime 95.
    m_Clock.sceneLoadGameTime = m_Clock.gameTime;
    BeginBuild();
    it->second(*this);
    EndBuild();
}

void World::QueueFocus(bool hasFocus) {
    // Events are kept one by one, so losing and regaining focus between two frames reaches the
    // behaviours as two calls, in order.
    m_PendingFocus.push_back(hasFocus);
}

void World::DeliverFocus(bool hasFocus) {
    for (size_t i = 0; i < m_Behaviours.size(); ++i) {
        Behaviour* b = m_Behaviours[i];
        if (b->m_OnEnableCalled && !b->IsDestroyRequested())
            b->OnApplicationFocus(hasFocus);
    }
}

void World::SendApplicationQuit() {
    for (size_t i = 0; i < m_Behaviours.size(); ++i) {
        Behaviour* b = m_Behaviours[i];
        // Tests m_Awoken and not m_OnEnableCalled, so disabled behaviours hear of the quit as
        // well.
        if (b->m_Awoken && !b->IsDestroyRequested())
            b->OnApplicationQuit();
    }
}

void World::AddFrameSystem(FrameSystem* system) {
    // The pointer is not owned through this list: a system must be removed before it is freed.
    m_Systems.push_back(system);
}

void World::RemoveFrameSystem(FrameSystem* system) {
    m_Systems.erase(std::remove(m_Systems.begin(), m_Systems.end(), system), m_Systems.end());
}

void World::Tick(double realDeltaSeconds) {
    // Read before any callback runs, so a screen change made during this frame still differs and
    // SecondsToNextWork answers 0.
    m_ScreenChangesSeen = Screen::changeCount();
    FrameClock& c = m_Clock;
    // No earlier frame exists to measure from, so the delta passed in is dropped.
    if (m_FirstTick) {
        m_FirstTick = false;
        c.frame = 0;
        c.unscaledDeltaTime = 0.0;
    } else {
        c.frame = c.framesCompleted;
        c.unscaledDeltaTime = realDeltaSeconds;
    }
    // The cap and the scale touch game time alone: with a maximum of 0.1 and a timeScale of 0.5, a
    // frame of 0.4 real seconds adds 0.05 to gameTime and 0.4 to realTime.
    c.deltaTime = std::min(c.unscaledDeltaTime, c.maximumDeltaTime) * c.timeScale;
    c.realTime += c.unscaledDeltaTime;
    c.gameTime += c.deltaTime;
    *m_SeqClock = SeqClock{c.gameTime, c.realTime, c.frame};

    // Service results and stand-in events reach the game before any of its code runs.
    m_MainThread.Drain(c.gameTime);
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->OnFrameStart();
    if (!m_PendingFocus.empty()) {
        std::vector<bool> focus;
        // Focus events queued by a handler go to the emptied list and wait for the next frame.
        focus.swap(m_PendingFocus);
        for (bool f : focus)
            DeliverFocus(f);
    }
    if (m_PendingKeyboardFocusLost) {
        m_PendingKeyboardFocusLost = false;
        for (size_t i = 0; i < m_Behaviours.size(); ++i) {
            Behaviour* b = m_Behaviours[i];
            if (b->m_OnEnableCalled && !b->IsDestroyRequested())
                b->OnKeyboardFocusLost();
        }
    }

    // Behaviours added during this pass wait for the next frame.
    const size_t count = m_Behaviours.size();
    // The second bound holds should the list shrink during the pass.
    for (size_t i = 0; i < count && i < m_Behaviours.size(); ++i) {
        Behaviour* b = m_Behaviours[i];
        if (!b->m_OnEnableCalled || b->IsDestroyRequested() || b->gameObject().IsDestroyRequested())
            continue;
        if (!b->m_Started) {
            b->m_Started = true;
            b->Start();
            // Start may disable or destroy its own behaviour, which must then get no Update.
            if (!b->m_OnEnableCalled || b->IsDestroyRequested())
                continue;
        }
        b->Update();
    }

    // Sequences and systems advance between the two passes, so LateUpdate sees what they moved
    // this frame.
    m_Sequences->ResumeFrame();
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->OnFrameAdvance(static_cast<float>(c.deltaTime),
                                     static_cast<float>(c.unscaledDeltaTime));

    for (size_t i = 0; i < count && i < m_Behaviours.size(); ++i) {
        Behaviour* b = m_Behaviours[i];
        // m_Started keeps out a behaviour enabled midway through the frame, whose Start has yet to
        // run.
        if (b->m_Started && b->m_OnEnableCalled && !b->IsDestroyRequested() &&
            !b->gameObject().IsDestroyRequested())
            b->LateUpdate();
    }
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i]->OnFrameEnd();

    m_Sequences->ResumeEndOfFrame();
    ProcessDestroyed();
    if (!m_SceneToLoad.empty()) {
        std::string name;
        // Emptied before the load, so a LoadScene called while the new scene wakes is kept for the
        // end of the next frame.
        name.swap(m_SceneToLoad);
        LoadSceneNow(name);
    }
    c.framesCompleted = c.frame + 1;
}

// Gives the real seconds that may pass before another Tick has work; 0 asks for one at once.
double World::SecondsToNextWork() const {
    if (m_FirstTick || !m_PendingFocus.empty() || m_PendingKeyboardFocusLost ||
        !m_SceneToLoad.empty() || !m_PendingAwake.empty() || !m_PendingObjects.empty() ||
        !m_PendingComponents.empty() || m_QuitRequested ||
        Screen::changeCount() != m_ScreenChangesSeen)
        return 0.0;
    for (const FrameSystem* system : m_Systems)
        if (system->NeedsFrame())
            return 0.0;
    // A behaviour added since the last frame has its Start to run.
    for (const Behaviour* b : m_Behaviours)
        if (!b->m_Started && b->m_OnEnableCalled)
            return 0.0;
    const SequenceScheduler::NextResume next = m_Sequences->NextResumeTime();
    if (next.everyFrame)
        return 0.0;
    double seconds = next.realSeconds;
    // Game seconds pass timeScale times as fast as real ones; a stopped clock never gets there.
    const double scale = m_Clock.timeScale;
    const double gameSeconds =
        std::min(next.gameSeconds, m_MainThread.SecondsUntilDue(m_Clock.gameTime));
    // Work due in 2 game seconds at a timeScale of 0.5 is 4 real seconds away. At 0 the game's
    // timers are left out, which also avoids dividing by zero.
    if (scale > 0.0)
        seconds = std::min(seconds, gameSeconds / scale);
    return std::max(0.0, seconds);
}

float Time::deltaTime() {
    return static_cast<float>(World::Current()->clock().deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(World::Current()->clock().unscaledDeltaTime);
}
double Time::gameTime() {
    return World::Current()->clock().gameTime;
}
float Time::time() {
    const FrameClock& c = World::Current()->clock();
    return static_cast<float>(c.gameTime - c.sceneLoadGameTime);
}
// Neither scaled nor capped, so it runs on while timeScale is 0.
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Current()->clock().realTime);
}
uint64_t Time::frameCount() {
    return World::Current()->clock().frame;
}
float Time::timeScale() {
    return World::Current()->clock().timeScale;
}
// Felt from the next Tick on, since this frame's deltaTime is already worked out.
void Time::SetTimeScale(float scale) {
    World::Current()->clock().timeScale = scale;
}
int Time::targetFrameRate() {
    return World::Current()->clock().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    World::Current()->clock().targetFrameRate = fps;
}

} // namespace engine
