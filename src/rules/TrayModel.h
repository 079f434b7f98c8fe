// The tray and the spawn state as plain values: the three slots with the kind and colour of
// the block each offers, the spawn count, the kinds' counters and their rules. Its
// operations are the spawn rules: the kind and colour draws (the colour balanced against the
// board's counts), the refill of an empty tray, and the saved-tray text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/BlockShape.h"
#include "rules/BoardModel.h"
#include "rules/Grid.h"
#include "rules/RandomSource.h"

namespace Orvo {

// One kind's rules during play: its draw weight and how often it came since the kinds'
// counters were last reset.
struct BlockSpawnRule {
    std::string id;
    int32_t availableFromSpawnCount = 0;
    int32_t limitCountOnARow = -1;
    int32_t spawnedCountOnARow = 0;
    bool isUniqueBlock = false;
    float probability = 0.0f;
    GridElementType type = GridElementType::Gray;
};

namespace rules {

// What one slot offers. `deal` tells one block in the slot from the next: it changes every
// time the slot gets a block, so that whoever shows the tray can tell a new block from the
// one it shows.
struct TraySlot {
    int32_t kind = -1; // index in the rules; -1: the slot is empty
    // The block's id: its kind's, or the text a saved tray gave when no kind carries it.
    std::string id;
    GridElementType type = GridElementType::Gray;
    uint32_t deal = 0;
    // False when the colour came from the uniform fallback of the colour draw.
    bool balancedType = true;

    bool empty() const { return kind < 0; }
};

// One draw: a kind and a colour.
struct BlockDraw {
    int32_t kind = -1;
    GridElementType type = GridElementType::Gray;
    bool balancedType = true;
};

class TrayModel {
public:
    static constexpr int SLOT_COUNT = 3;
    // The kinds favoured among the first draws of a game.
    static constexpr std::array<std::string_view, 3> STARTER_KINDS = {"Block_13_1", "Block_9",
                                                                      "Block_11_4"};

    // The kinds in draw order, each with its spawn rules and its element offsets from its
    // first element (fields `id`, `availableFromSpawnCount`, `limitCountOnARow`,
    // `isUniqueBlock`, `cells`).
    template <typename KindList> void ConfigureRules(const KindList& kinds) {
        m_BlockRules.clear();
        m_UniqueIds.clear();
        m_Cells.clear();
        m_Shapes.clear();
        for (const auto& kind : kinds)
            AddRule(kind.id, kind.availableFromSpawnCount, kind.limitCountOnARow,
                    kind.isUniqueBlock, kind.cells);
    }
    // Forgets the rules and the slots; the counts stay, as a released spawner's do.
    void ReleaseLists();

    // The draws. GetRandomBlock weighs the rules for the spawn count, draws the colour, then
    // the kind; it adds the kind's elements to the board's count of the colour and counts the
    // draw. None when there is no rule.
    bool CheckIfUniqueBlockSpawned() const;
    BlockDraw GetRandomBlockType(const BoardModel::TypeCounts& counts, RandomSource& random);
    std::optional<BlockDraw> GetRandomBlock(BoardModel& board, RandomSource& random);
    // Slot `index` emptied, then given a drawn block (left empty when there is no rule).
    void DealSlot(int index, BoardModel& board, RandomSource& random);
    // The refill of an empty tray: the board's colours recounted, then slots 0, 1, 2 dealt in
    // turn, each draw seeing the blocks dealt before it.
    void SpawnBlocks(BoardModel& board, RandomSource& random);
    // Slot `index` emptied; once the whole tray is empty it refills, or with `refill` false
    // (the tutorial offers the next blocks itself) counts three draws without drawing.
    // Answers whether the tray refilled.
    bool DespawnBlock(int index, bool refill, BoardModel& board, RandomSource& random);
    // Every slot empty, the spawn count and the starter count 0.
    void Reset();

    void SetSlot(int index, int32_t kind, std::string_view id, GridElementType type);
    void ClearSlot(int index);
    const TraySlot& slot(int index) const { return m_Slots[static_cast<size_t>(index)]; }
    bool AnySlotFilled() const;
    // The first kind with `id`; the first kind of the list when none has it; -1 when there is
    // no kind at all.
    int32_t GetBlockById(std::string_view id) const;

    const std::vector<BlockSpawnRule>& blockRules() const { return m_BlockRules; }
    // The element offsets and the shape of kind `kind`.
    std::span<const GridCoordinate> cells(int32_t kind) const;
    const BlockShape& shape(int32_t kind) const;
    // The shape of the block in a slot (an empty shape for an empty slot).
    const BlockShape& SlotShape(int index) const;

    int32_t spawnedCount() const { return m_SpawnedCount; }
    void SetSpawnedCount(int32_t count) { m_SpawnedCount = count; }
    int32_t mustAvailableBlockSpawnedCount() const { return m_MustAvailableBlockSpawnedCount; }

    // The saved tray: compact JSON with "blocks" (slots 0 to 2, each "id" and "type"; "" and
    // -1 for an empty slot) and "spawnedCount".
    std::string GetBlocksData() const;

private:
    void AddRule(const std::string& id, int32_t availableFrom, int32_t limit, bool unique,
                 std::span<const GridCoordinate> cells);
    void WeighRules();

    std::vector<BlockSpawnRule> m_BlockRules;
    std::vector<std::string> m_UniqueIds;
    std::vector<std::vector<GridCoordinate>> m_Cells;
    std::vector<BlockShape> m_Shapes;
    std::array<TraySlot, SLOT_COUNT> m_Slots{};
    uint32_t m_Deals = 0;
    int32_t m_MustAvailableBlockSpawnedCount = 0;
    int32_t m_SpawnedCount = 0;
};

} // namespace rules
} // namespace Orvo
