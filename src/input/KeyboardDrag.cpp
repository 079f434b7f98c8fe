/*
 * Turns key presses into the select, move and unselect calls of a finger's drag. Pick places a
 * cursor on the board, computes the finger point that would put the block there and starts the
 * drag; Move shifts the cursor and sends a new point. Follow has to run each frame, because it
 * carries out a requested drop and notices when the game has ended the drag itself. m_Slot says
 * whether something is held, and the event system stays off from Pick until the hold ends.
 */
#include "input/KeyboardDrag.h"

#include <algorithm>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "input/BlockDragTarget.h"
#include "input/PlayerInput.h"
#include "platform/core/GameObject.h"

namespace Orvo {
namespace {

struct Extent {
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Bounds of the block's relative cells, both ends inclusive, which is why callers add 1 to get a
// width. A block without cells yields all zeros and so counts as one cell.
Extent ExtentOf(const Block& block) {
    Extent e;
    const auto& cells = block.relativeGridCoordinates();
    if (cells.empty())
        return e;
    e.minX = e.maxX = cells.front().x;
    e.minY = e.maxY = cells.front().y;
    for (const GridCoordinate& c : cells) {
        e.minX = std::min(e.minX, static_cast<int>(c.x));
        e.maxX = std::max(e.maxX, static_cast<int>(c.x));
        e.minY = std::min(e.minY, static_cast<int>(c.y));
        e.maxY = std::max(e.maxY, static_cast<int>(c.y));
    }
    return e;
}

} // namespace

// Can be null even while m_Slot is set, when the spawner no longer has a block there; Follow then
// ends the hold.
Block* KeyboardDrag::HeldBlock() const {
    BlockSpawner* s = spawner.Get();
    return s && m_Slot >= 0 ? s->GetBlock(m_Slot) : nullptr;
}

GridCoordinate KeyboardDrag::Clamped(const Block& block, GridCoordinate corner) const {
    const Extent e = ExtentOf(block);
    const int width = e.maxX - e.minX + 1;
    const int height = e.maxY - e.minY + 1;
    // The corner may go up to GRID_SIZE minus the block's size, so a block 3 wide stops at
    // GRID_SIZE - 3. The inner max keeps the upper bound from falling below 0, since std::clamp is
    // undefined when its bounds are reversed.
    return {std::clamp(corner.x, 0, std::max(0, Board::GRID_SIZE - width)),
            std::clamp(corner.y, 0, std::max(0, Board::GRID_SIZE - height))};
}

// Converts the cursor, a bottom left corner, to the cell of relative coordinate (0, 0). With cells
// (0,0), (-1,0), (0,1) and the corner at (3,2), minX is -1 and the result is (4,2); the cells
// covered are then (4,2), (3,2) and (4,3), whose lowest x and y are the corner again.
GridCoordinate KeyboardDrag::FirstCell(const Block& block) const {
    const Extent e = ExtentOf(block);
    const GridCoordinate corner = m_Corner.value_or(GridCoordinate{});
    return {corner.x - e.minX, corner.y - e.minY};
}

std::optional<GridCoordinate> KeyboardDrag::cell() const {
    const Block* block = HeldBlock();
    if (!block || !m_Corner)
        return std::nullopt;
    return FirstCell(*block);
}

void KeyboardDrag::Cells(std::vector<GridCoordinate>& out) const {
    out.clear();
    const Block* block = HeldBlock();
    if (!block || !m_Corner)
        return;
    const GridCoordinate first = FirstCell(*block);
    for (const GridCoordinate& c : block->relativeGridCoordinates())
        out.emplace_back(first.x + c.x, first.y + c.y);
}

std::optional<engine::Vec3> KeyboardDrag::FingerFor(const Block& block, GridCoordinate cell) const {
    const Board* b = board.Get();
    const GridElement* target = b ? b->GetElement(cell.x, cell.y) : nullptr;
    if (!target || block.elements().empty())
        return std::nullopt;
    // The block floats LIFT above the finger at full size; its elements keep their offsets.
    const engine::Transform* parent = block.transform().parent();
    const engine::Vec3 parentScale = parent ? parent->lossyScale() : engine::Vec3::One();
    // Scaled by the parent's scale and not the block's own, so the result does not depend on the
    // size the block is drawn at just now.
    const engine::Vec3 offset =
        engine::Vec3::Scale(block.elements().front()->localPosition, parentScale);
    engine::Vec3 finger =
        target->transform().position() - offset - engine::Vec3{0.0f, Block::LIFT, 0.0f};
    finger.z = 0.0f;
    return finger;
}

bool KeyboardDrag::DrawnOnCursor(const Block& block) const {
    const Board* b = board.Get();
    const GridCoordinate first = FirstCell(block);
    const GridElement* target = b ? b->GetElement(first.x, first.y) : nullptr;
    // With nothing to measure against, the block counts as arrived, so a pending drop goes through
    // at once instead of waiting out the limit.
    if (!target || block.elements().empty())
        return true;
    return engine::Vec2::Distance(block.elements().front()->position().xy(),
                                  target->transform().position().xy()) <= ON_CELL;
}

bool KeyboardDrag::restingOnCursor() const {
    const Block* block = HeldBlock();
    return block && !m_DropPending && DrawnOnCursor(*block);
}

bool KeyboardDrag::Pick(int slot) {
    BlockSpawner* s = spawner.Get();
    BlockDragTarget* drag = BlockDragTarget::Current();
    Block* block = s ? s->GetBlock(slot) : nullptr;
    if (!block || !drag || !board)
        return false;
    // Only the first pick centres the cursor; an odd remainder rounds down, towards the bottom
    // left. Later picks reuse the last corner, and the clamp below refits it, as a wider block may
    // not fit where a narrow one did.
    if (!m_Corner) {
        const Extent e = ExtentOf(*block);
        m_Corner = GridCoordinate{(Board::GRID_SIZE - (e.maxX - e.minX + 1)) / 2,
                                  (Board::GRID_SIZE - (e.maxY - e.minY + 1)) / 2};
    }
    m_Corner = Clamped(*block, *m_Corner);
    const std::optional<engine::Vec3> finger = FingerFor(*block, FirstCell(*block));
    // Nothing has been sent to the drag target yet, so failing here leaves no drag half started.
    if (!finger)
        return false;
    // A press on the slot, then the move that takes the block over the board at once.
    drag->SelectBlock(slot, *finger);
    drag->MoveBlock(slot, *finger);
    m_Slot = slot;
    m_DropPending = false;
    m_DropWait = 0;
    // Each way out of the hold has to turn this back on: Release does, and so does Follow when the
    // game ends the drag.
    if (PlayerInput* i = input.Get())
        i->EnableEventSystem(false);
    return true;
}

void KeyboardDrag::Move(int dx, int dy) {
    Block* block = HeldBlock();
    BlockDragTarget* drag = BlockDragTarget::Current();
    if (!block || !drag || !m_Corner)
        return;
    const GridCoordinate moved = Clamped(*block, {m_Corner->x + dx, m_Corner->y + dy});
    // At the board's edge the clamp returns the same corner, and no move is sent.
    if (moved == *m_Corner)
        return;
    m_Corner = moved;
    if (const std::optional<engine::Vec3> finger = FingerFor(*block, FirstCell(*block)))
        drag->MoveBlock(m_Slot, *finger);
}

void KeyboardDrag::Release(bool canceled) {
    BlockDragTarget* drag = BlockDragTarget::Current();
    const int slot = m_Slot;
    // The hold is cleared before the drag target is called, so any code that call reaches already
    // sees nothing held.
    m_Slot = -1;
    m_DropPending = false;
    if (drag && slot >= 0)
        drag->UnselectBlock(slot, {}, canceled);
    if (PlayerInput* i = input.Get())
        i->EnableEventSystem(true);
}

void KeyboardDrag::SwitchTo(int slot) {
    if (slot == m_Slot || !spawner || !spawner->GetBlock(slot))
        return;
    // The old block is cancelled before the new one is selected, so two drags never overlap.
    // m_Corner survives the release, which is what puts the new block at the same place.
    Release(true);
    Pick(slot);
}

void KeyboardDrag::PutBack() {
    if (holding())
        Release(true);
}

void KeyboardDrag::Follow() {
    if (!holding())
        return;
    const BlockDragTarget* drag = BlockDragTarget::Current();
    Block* block = HeldBlock();
    // UnselectBlock is not called here: the drag is already over on the game's side, and only this
    // class's own state and the event system need resetting.
    if (!block || !drag || drag->draggedIndex() != m_Slot) {
        // The game let go of it (sent home, placed by the rules' own flow): so do we.
        m_Slot = -1;
        m_DropPending = false;
        if (PlayerInput* i = input.Get())
            i->EnableEventSystem(true);
        return;
    }
    if (!m_DropPending)
        return;
    // The wait counts only frames in which the block is still off its cell. After 30 such frames,
    // the 31st drops it wherever it is drawn.
    if (DrawnOnCursor(*block) || ++m_DropWait > DROP_WAIT_FRAMES)
        Release(false);
}

} // namespace Orvo
