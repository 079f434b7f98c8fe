// A screen manager on a canvas with screens whose animations last a set number of frames,
// built as a scene builds it (everything wired before anything wakes) and then stepped
// frame by frame. One pass of the manager's update sequence comes every 6 frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/EventSystem.h"
#include "platform/pool/Prefab.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "screenmgr/BaseScreen.h"
#include "screenmgr/ScreenManager.h"
#include "support/TestWorld.h"

namespace screentest {

using engine::GameObject;
using ScreenMgr::BaseScreen;
using ScreenMgr::LayerPriority;
using ScreenMgr::ScreenManager;
using PopupAction = ScreenManager::PopupAction;

// Frames an animation holds until the test ends it with EndIn / EndOut.
constexpr int HELD = 1 << 30;
constexpr int FRAMES_PER_PASS = 6;

// A screen whose in and out animations last a number of frames (0: none, the base class's
// instant end), counted in Update.
class TestScreen : public BaseScreen {
public:
    int inFrames = 0;
    int outFrames = 0;
    int animationsIn = 0;
    int animationsOut = 0;

    void OnAnimationIn() override {
        ++animationsIn;
        m_outLeft = 0;
        isTransitioningOut = false;
        if (inFrames <= 0)
            return BaseScreen::OnAnimationIn();
        m_inLeft = inFrames;
    }
    void OnAnimationOut() override {
        ++animationsOut;
        m_inLeft = 0;
        isTransitioningIn = false;
        if (outFrames <= 0)
            return BaseScreen::OnAnimationOut();
        m_outLeft = outFrames;
    }
    void Update() override {
        if (m_inLeft > 0 && --m_inLeft == 0)
            OnAnimationInEnd();
        if (m_outLeft > 0 && --m_outLeft == 0)
            OnAnimationOutEnd();
    }
    void EndIn() {
        m_inLeft = 0;
        OnAnimationInEnd();
    }
    void EndOut() {
        m_outLeft = 0;
        OnAnimationOutEnd();
    }
    bool shown() const { return isVisible && !IsTransitioning(); }

private:
    int m_inLeft = 0;
    int m_outLeft = 0;
};

// A template for copies: a screen object with its group.
inline GameObject* BuildTestScreen(engine::World& world, engine::Transform* parent,
                                   const std::string& name) {
    GameObject* go = world.CreateUIObject(name, parent);
    go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<TestScreen>();
    return go;
}

inline const engine::Prefab COPYABLE{"Copyable", [](engine::World& w, engine::Transform* parent) {
                                         return BuildTestScreen(w, parent, "Copyable");
                                     }};

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() {
        t.world.BeginBuild();
        events = t.world.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = t.world.CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        GameObject* managerObject = t.world.CreateUIObject("Screens", &canvas->transform());
        manager = managerObject->AddComponent<ScreenManager>();
        manager->onScreenShow = [this](BaseScreen* s) { shows.push_back(s->gameObject().name()); };
        manager->onScreenHide = [this](BaseScreen* s) { hides.push_back(s->gameObject().name()); };
    }
    ~ScreenFixture() override {
        if (m_building)
            t.world.EndBuild();
    }

    // A screen below the manager, before Run.
    TestScreen* Screen(const std::string& name, LayerPriority layer = LayerPriority::Normal,
                       int inFrames = 0, int outFrames = 0) {
        GameObject* go = BuildTestScreen(t.world, &manager->transform(), name);
        auto* screen = go->GetComponent<TestScreen>();
        screen->layerPriority = layer;
        screen->inFrames = inFrames;
        screen->outFrames = outFrames;
        return screen;
    }
    // Ends the build: the manager wakes, registers its screens and runs its first pass.
    // Frame 0 (which has no duration) follows, so that every 6 frames after it make a pass.
    void Run() {
        m_building = false;
        t.world.EndBuild();
        t.Step();
    }
    void Passes(int count) { t.Step(count * FRAMES_PER_PASS); }
    // Frames stepped until `done` holds (after a frame), or -1 after `limit` frames.
    int StepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int frames = 1; frames <= limit; ++frames) {
            t.Step();
            if (done())
                return frames;
        }
        return -1;
    }
    std::string CurrentName() const {
        return manager->Current ? manager->Current->gameObject().name() : "(none)";
    }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const auto& s : manager->Breadcrumbs())
            names.push_back(s ? s->gameObject().name() : "(destroyed)");
        return names;
    }
    std::vector<std::string> PopupNames() {
        std::vector<std::string> names;
        for (const auto& s : manager->ScreenQueue())
            names.push_back(s ? s->gameObject().name() : "(destroyed)");
        return names;
    }

    test::TestWorld t;
    engine::EventSystem* events = nullptr;
    GameObject* canvas = nullptr;
    ScreenManager* manager = nullptr;
    std::vector<std::string> shows;
    std::vector<std::string> hides;

private:
    bool m_building = true;
};

} // namespace screentest
