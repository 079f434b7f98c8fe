/*
 * Feeds a parsed script to the running game, one frame at a time. BeforeFrame first lets go of the
 * pad buttons held from earlier frames, then moves m_Next over the actions up to its frame and
 * hands each one to the input system, the world, a button, the pad or the drag. AfterFrame looks
 * back from m_Next for the same frame's dumps, so it must follow BeforeFrame with the same number.
 * Both walks need the actions sorted by frame. A broken script rule returns false with an error,
 * while a missing button is only logged.
 */
#include "harness/ScriptRunner.h"

#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "harness/DragDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Motion.h"
#include "platform/core/Screen.h"
#include "platform/core/SuddenDeath.h"
#include "platform/core/World.h"
#include "platform/input/EventSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualGamepad.h"
#include "platform/render/Button.h"

namespace Orvo::app {

// The world, the input system and the pad are held but not owned, so they must outlive the runner.
ScriptRunner::ScriptRunner(Script script, engine::Vec2 scriptScreen, engine::World& world,
                           engine::InputSystem& input, engine::VirtualGamepad* pad)
    : m_Script(std::move(script)), m_ScriptScreen(scriptScreen), m_World(world), m_Input(input),
      m_Drag(std::make_unique<DragDriver>(input)), m_Tap(input, TAP_FINGER), m_Pad(pad) {}

// Defined here because the header only declares DragDriver, and the unique_ptr needs the full type
// to delete it.
ScriptRunner::~ScriptRunner() = default;

bool ScriptRunner::dragActive() const {
    return m_Drag->active();
}

// Each axis scales by itself: with a script width of 540 and a game width of 1080, x 100 becomes
// 200. A script size of zero or less leaves that axis unscaled, which also avoids a division by
// zero.
engine::Vec2 ScriptRunner::ToScreen(float x, float y) const {
    // Script points are pixels of the --screen size; the game may draw at another size.
    float sx = m_ScriptScreen.x > 0 ? engine::Screen::width() / m_ScriptScreen.x : 1.0f;
    float sy = m_ScriptScreen.y > 0 ? engine::Screen::height() / m_ScriptScreen.y : 1.0f;
    return {x * sx, y * sy};
}

// Goes straight to the button without a finger, unlike Tap. A name that is not found and an object
// without a Button end in the same warning, and the script goes on.
void ScriptRunner::Click(const std::string& name) {
    engine::GameObject* go = m_World.Find(name);
    engine::Button* button = go ? go->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::Warning("script: no active button named \"" + name + "\"");
        return;
    }
    engine::EventSystem* events = engine::EventSystem::Current();
    // With an event system, its answer decides whether the warning appears. Without one the button
    // is pressed directly, and the comma expression yields false so that nothing is logged.
    if (events ? !events->Click(*button) : (button->Press(), false))
        engine::Log::Warning("script: button \"" + name + "\" does not take clicks now");
}

void ScriptRunner::PlantPreview() {
    // A fault for --check to find: the first empty cell shows a block's preview, with no
    // block held.
    if (!GameManager::s_InstanceExists() || !GameManager::Instance()->board())
        return;
    Board& board = *GameManager::Instance()->board();
    const GridElementTypeData* record =
        GameManager::Instance()->gridElementTypeConfigures()
            ? GameManager::Instance()->gridElementTypeConfigures()->GetDataByType(
                  GridElementType::Red)
            : nullptr;
    // Goes up y within each x, so (0,1) is tried before (1,0). On a board without an empty cell
    // nothing is highlighted.
    for (int x = 0; x < Board::GRID_SIZE; ++x)
        for (int y = 0; y < Board::GRID_SIZE; ++y)
            if (GridElement* cell = board.GetElement(x, y); cell && !cell->typeData()) {
                cell->Highlight(record);
                return;
            }
}

// Find gives either the point to press or the reason in `why`. The press itself goes through the
// tap's own finger, so it takes the path of real touches.
void ScriptRunner::Tap(const std::string& name) {
    std::string why;
    if (const std::optional<engine::Vec2> point = ButtonTap::Find(m_World, name, why))
        m_Tap.Press(*point);
    else
        engine::Log::Warning("script: " + why);
}

// False only when the run has no pad at all. A pad that fails to connect is logged and returns
// true, so the script carries on without it.
bool ScriptRunner::Pad(const ScriptAction& a, std::string& error) {
    if (!m_Pad) {
        error = "--script: line " + std::to_string(a.line) + ": a pad needs a headless run";
        return false;
    }
    // Never cleared again: from the first pad line on, BeforeFrame also pumps the pad after its
    // actions.
    m_PadUsed = true;
    switch (a.pad) {
    case ScriptAction::PadKind::Connect: {
        std::string why;
        if (!m_Pad->Connect(a.name, why))
            engine::Log::Warning("script: no gamepad: " + why);
        return true;
    }
    case ScriptAction::PadKind::Disconnect:
        m_Pad->Disconnect();
        // The buttons went with the pad, so the next BeforeFrame must not try to release them.
        m_PadDown.clear();
        return true;
    case ScriptAction::PadKind::Press:
        // A press with no pad plugged in plugs one in first, as a recording's replay needs.
        if (!m_Pad->connected()) {
            std::string why;
            if (!m_Pad->Connect("Virtual Gamepad", why)) {
                engine::Log::Warning("script: no gamepad: " + why);
                return true;
            }
        }
        m_Pad->SetButton(a.padButton, true);
        // Remembered for the next BeforeFrame, which releases it: a press at frame 10 is let go at
        // the start of frame 11.
        m_PadDown.push_back(a.padButton);
        return true;
    }
    return true;
}

bool ScriptRunner::BeforeFrame(int64_t frame, std::string& error) {
    // A length holds for one frame only. Without this, frameTime() would repeat an old one on
    // frames that give none.
    m_FrameTime.reset();
    m_Tap.BeforeFrame();
    m_Drag->BeforeFrame(frame);
    if (m_Pad && !m_PadDown.empty()) {
        for (engine::PadButton b : m_PadDown)
            m_Pad->SetButton(b, false);
        m_PadDown.clear();
        // Let go before this frame's presses, so that a button pressed again is seen again.
        m_Pad->Pump(m_Input, m_World.clock().realTime);
    }
    // Actions of frames that were passed over are used up without effect: if the calls go from
    // frame 10 to 15, an action at 12 is dropped and those at 15 are applied. Afterwards m_Next
    // stands just past this frame's last action, where AfterFrame starts.
    while (m_Next < m_Script.actions.size() && m_Script.actions[m_Next].frame <= frame) {
        const ScriptAction& a = m_Script.actions[m_Next++];
        if (a.frame < frame)
            continue;
        switch (a.kind) {
        case ScriptAction::Kind::Touch: {
            // Only finger 0 is refused during a drag; touches by other fingers still go through.
            if (m_Drag->active() && a.finger == 0) {
                error = "--script: line " + std::to_string(a.line) + ": a touch inside a drag";
                return false;
            }
            engine::Vec2 p = ToScreen(a.x, a.y);
            switch (a.touch) {
            case ScriptAction::TouchKind::Began:
                m_Input.FingerDown(a.finger, p);
                break;
            case ScriptAction::TouchKind::Moved:
                m_Input.FingerMove(a.finger, p);
                break;
            case ScriptAction::TouchKind::Ended:
                m_Input.FingerUp(a.finger, p);
                break;
            case ScriptAction::TouchKind::Canceled:
                m_Input.FingerCancel(a.finger);
                break;
            }
            break;
        }
        case ScriptAction::Kind::Key:
            m_Input.KeyPressed(a.key);
            break;
        case ScriptAction::Kind::Pad:
            if (!Pad(a, error))
                return false;
            break;
        case ScriptAction::Kind::Stick:
            if (!m_Pad) {
                error = "--script: line " + std::to_string(a.line) + ": a pad needs a headless run";
                return false;
            }
            m_PadUsed = true;
            // Tilting does not plug a pad in, as a press does; it only warns.
            if (m_Pad->connected())
                m_Pad->SetLeftStick(a.x, a.y);
            else
                engine::Log::Warning("script: the stick of a pad that is not plugged in");
            break;
        case ScriptAction::Kind::Focus:
            m_World.QueueFocus(a.focus);
            break;
        case ScriptAction::Kind::KeyboardFocusLost:
            // As the window does: every finger lets go, and the game hears of it.
            m_Input.Reset();
            m_World.QueueKeyboardFocusLost();
            break;
        case ScriptAction::Kind::Click:
            Click(a.name);
            break;
        case ScriptAction::Kind::Tap:
            Tap(a.name);
            break;
        case ScriptAction::Kind::Reset:
            m_Input.Reset();
            break;
        case ScriptAction::Kind::Plant:
            PlantPreview();
            break;
        case ScriptAction::Kind::Motion:
            engine::Motion::SetReduced(a.reduce);
            break;
        case ScriptAction::Kind::Kill:
            // Killed before the frame runs: what the earlier frames saved is all there is.
            engine::DieNow();
        case ScriptAction::Kind::FrameTime:
            // If a frame has several lengths, the last line wins.
            m_FrameTime = a.dt;
            break;
        case ScriptAction::Kind::Dump:
            // Nothing to do yet: AfterFrame prints it once the frame has run.
            break;
        case ScriptAction::Kind::Drag:
            if (m_Drag->active()) {
                error = "--script: line " + std::to_string(a.line) + ": a drag inside a drag";
                return false;
            }
            m_Drag->Start(a.slot, a.cellX, a.cellY, frame, a.rest, a.flick);
            break;
        }
    }
    // What the pad's lines changed reaches the game in this frame, as the window's events do.
    if (m_Pad && m_PadUsed)
        m_Pad->Pump(m_Input, m_World.clock().realTime);
    return true;
}

// Zero during a drag, which needs its BeforeFrame call on each frame. Otherwise, at frame 10 with
// the next action at 25, the result is 15. Actions at `frame` itself are skipped, so the answer is
// the same before and after BeforeFrame has taken them.
std::optional<int64_t> ScriptRunner::FramesToNextAction(int64_t frame) const {
    if (m_Drag->active())
        return 0;
    for (size_t i = m_Next; i < m_Script.actions.size(); ++i)
        if (m_Script.actions[i].frame > frame)
            return m_Script.actions[i].frame - frame;
    return std::nullopt;
}

// Calls `dump` once for each dump line of the frame and stops at the first action of an earlier
// one.
void ScriptRunner::AfterFrame(int64_t frame, const std::function<void()>& dump) {
    // Actions are sorted by frame: the dumps of this frame sit just before m_Next.
    for (size_t i = m_Next; i > 0 && m_Script.actions[i - 1].frame == frame; --i)
        if (m_Script.actions[i - 1].kind == ScriptAction::Kind::Dump)
            dump();
}

} // namespace Orvo::app
