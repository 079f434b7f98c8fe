/*
 * Plays one drag of a tray block as touches spread over frames. Start presses the slot and sets
 * the state to Moving; each later BeforeFrame asks Goal where the finger must be and moves it
 * there, at once or in steps. Release lifts the finger and returns to Idle, straight away or after
 * Resting. The goal is worked out afresh for each move, so the drag follows what is drawn.
 */
#include "harness/DragDriver.h"

#include <string>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"

namespace Orvo::app {
namespace {

BlockSpawner* Spawner() {
    return GameManager::s_InstanceExists() ? GameManager::Instance()->spawner() : nullptr;
}

} // namespace

engine::Vec2 DragDriver::ToScreen(engine::Vec3 world) const {
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

void DragDriver::Start(int slot, int cellX, int cellY, int64_t frame, int rest, bool flick,
                       int element) {
    m_Slot = slot;
    m_Element = element;
    m_CellX = cellX;
    m_CellY = cellY;
    m_StartFrame = frame;
    m_Frames = 0;
    m_Rest = rest;
    m_Flick = flick;
    m_Finger = {};
    // A negative slot turns into a huge size_t here and fails the bounds test along with those
    // past the end.
    if (BlockSpawner* spawner = Spawner())
        if (static_cast<size_t>(slot) < spawner->m_SpawningPositions.size())
            if (engine::GameObject* area =
                    spawner->m_SpawningPositions[static_cast<size_t>(slot)].Get()) {
                auto* collider = area->GetComponent<engine::BoxCollider2D>();
                m_Finger = collider ? engine::Vec3(collider->bounds().Center())
                                    : area->transform().position();
            }
    m_Finger.z = 0.0f;
    m_Input.FingerDown(m_FingerId, ToScreen(m_Finger));
    m_State = State::Moving;
}

// Lifts at the last point sent, so the release adds no movement; a null warning marks a normal
// end.
void DragDriver::Release(const char* warning) {
    if (warning)
        engine::Log::Warning(std::string(m_Who) + ": drag of slot " + std::to_string(m_Slot) +
                             ": " + warning);
    m_Input.FingerUp(m_FingerId, ToScreen(m_Finger));
    m_State = State::Idle;
}

bool DragDriver::Goal(engine::Vec3& goal, bool& onCell) const {
    BlockSpawner* spawner = Spawner();
    Block* block = spawner ? spawner->GetBlock(m_Slot) : nullptr;
    Board* board = GameManager::s_InstanceExists() ? GameManager::Instance()->board() : nullptr;
    GridElement* cell = board ? board->GetElement(m_CellX, m_CellY) : nullptr;
    if (!block || block->elements().size() <= static_cast<size_t>(m_Element) || m_Element < 0 ||
        !cell)
        return false;
    engine::Vec3 cellCentre = cell->transform().position();
    // Where the first element was drawn in the last frame: what the player sees.
    const engine::Transform& chosen = *block->elements()[static_cast<size_t>(m_Element)];
    engine::Vec3 element = chosen.position();
    // The drawn block, not the finger, decides arrival, so a block that trails the finger is
    // waited for.
    onCell = engine::Vec2::Distance(element.xy(), cellCentre.xy()) <= CLOSE_ENOUGH;
    engine::Vec3 parentScale = block->transform().parent()
                                   ? block->transform().parent()->lossyScale()
                                   : engine::Vec3::One();
    // Only the parent's scale goes in, not the block's own, so the goal stays put while the block
    // changes size.
    engine::Vec3 offset = engine::Vec3::Scale(chosen.localPosition, parentScale);
    // The block is expected LIFT above the finger: with an offset of (0.5, 0) the finger belongs
    // 0.5 left of the cell's centre and LIFT below it.
    goal = cellCentre - offset - engine::Vec3{0.0f, Block::LIFT, 0.0f};
    goal.z = 0.0f;
    return true;
}

void DragDriver::BeforeFrame(int64_t frame) {
    // The press keeps its frame to itself; the first move comes in a later one.
    if (m_State == State::Idle || frame <= m_StartFrame)
        return;
    if (m_State == State::Resting) {
        // With a rest of 3 after a flick, the counts 1, 2 and 3 hold the finger still and the
        // fourth call lifts it; a rest of 0 lifts it on the first.
        if (++m_Frames > m_Rest)
            Release(nullptr);
        return;
    }
    engine::Vec3 goal;
    bool onCell = false;
    if (!Goal(goal, onCell)) {
        Release("the slot is empty");
        return;
    }
    if (m_Flick) {
        // The whole way in one move; the block catches up while the finger rests.
        m_Finger = goal;
        m_Input.FingerMove(m_FingerId, ToScreen(m_Finger));
        m_Frames = 0;
        m_State = State::Resting;
        return;
    }
    if (onCell) {
        // The block is drawn on the cell: the finger lifts in the frame after its last move,
        // or after its rest.
        if (m_Rest > 0) {
            // This frame already passes without a move, so it counts as the first of the rest.
            m_Frames = 1;
            m_State = State::Resting;
            return;
        }
        Release(nullptr);
        return;
    }
    // Tested after onCell, so a block that arrives with the sixtieth move still counts as placed
    // on its cell.
    if (m_Frames >= MAX_FRAMES) {
        Release("the block did not reach its cell within 60 frames");
        return;
    }
    ++m_Frames;
    engine::Vec3 d = goal - m_Finger;
    float length = d.Length();
    // Taking the goal itself within one step avoids overshooting, and avoids a division by zero
    // when the finger is already there. From 0.6 away the moves are 0.25, 0.25 and 0.1.
    m_Finger = length <= STEP ? goal : m_Finger + d * (STEP / length);
    m_Input.FingerMove(m_FingerId, ToScreen(m_Finger));
}

} // namespace Orvo::app
