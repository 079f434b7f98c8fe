// Where the player's input sends a drag: the selection of the block in a spawning position,
// its moves and its release (or cancellation), in world coordinates.
#pragma once

#include "platform/core/Math.h"

namespace Orvo {

class BlockDragTarget {
public:
    virtual ~BlockDragTarget() = default;

    virtual void SelectBlock(int index, engine::Vec3 worldPos) = 0;
    virtual void MoveBlock(int index, engine::Vec3 worldPos) = 0;
    virtual void UnselectBlock(int index, engine::Vec3 worldPos, bool hasCanceled) = 0;
    // The slot whose block is held now, by whichever input picked it; -1 when none is (the
    // game sends a held block home on a focus return or when the board hides).
    virtual int draggedIndex() const = 0;

    static BlockDragTarget* Current() { return s_Current; }
    static void Provide(BlockDragTarget* target) { s_Current = target; }

private:
    static inline BlockDragTarget* s_Current = nullptr;
};

} // namespace Orvo
