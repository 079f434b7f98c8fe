// A tray block held by keys or a gamepad: picked up onto the board, moved a cell at a time,
// dropped or put back, through the same three drag calls a finger makes (select, move, let go
// or cancel). The game judges it as it judges a finger's drag: the landing preview and the
// lines follow the block as it is drawn, and the drop is judged where it is drawn. The block
// is held over whole cells, inside the board: its cells' bottom left corner is the cursor,
// kept from one block to the next. A drop waits until the block is drawn where the cursor
// says (a block just picked up glides over from the tray), at most DROP_WAIT_FRAMES.
#pragma once

#include <optional>
#include <vector>

#include "board/GridElementType.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Orvo {

class Block;
class Board;
class BlockSpawner;
class PlayerInput;

class KeyboardDrag {
public:
    static constexpr int DROP_WAIT_FRAMES = 30;
    static constexpr float ON_CELL = 0.05f;

    engine::Ref<Board> board;
    engine::Ref<BlockSpawner> spawner;
    engine::Ref<PlayerInput> input;

    bool holding() const { return m_Slot >= 0; }
    int slot() const { return m_Slot; }
    bool dropPending() const { return m_DropPending; }
    // A block is held and drawn where the cursor is: it waits for the player's next key.
    bool restingOnCursor() const;
    // The cell under the held block's first element, and every cell it covers.
    std::optional<GridCoordinate> cell() const;
    void Cells(std::vector<GridCoordinate>& out) const;

    // Picks up the block of `slot` onto the board at the cursor; false when the slot is empty.
    bool Pick(int slot);
    // Moves the held block a cell; it stays on the board.
    void Move(int dx, int dy);
    // Lets go of the held block and picks up the one of `slot` at the same place.
    void SwitchTo(int slot);
    // Drops the held block once it is drawn where the cursor is.
    void RequestDrop() { m_DropPending = holding(); }
    // Sends the held block home, as a cancelled drag does.
    void PutBack();
    // Each frame: the game may have sent the block home (a focus return, the board hiding),
    // and a drop asked for may be due.
    void Follow();

private:
    Block* HeldBlock() const;
    // The cursor kept inside the board for this block's shape.
    GridCoordinate Clamped(const Block& block, GridCoordinate corner) const;
    GridCoordinate FirstCell(const Block& block) const;
    // The finger point that puts the block's first element, at its held size, on `cell`.
    std::optional<engine::Vec3> FingerFor(const Block& block, GridCoordinate cell) const;
    bool DrawnOnCursor(const Block& block) const;
    void Release(bool canceled);

    int m_Slot = -1;
    // The bottom left cell of the held block's cells; centred on the board at first.
    std::optional<GridCoordinate> m_Corner;
    bool m_DropPending = false;
    int m_DropWait = 0;
};

} // namespace Orvo
