// The tray: three slots, one per spawning position. It draws new blocks by the spawn rules
// (kind by weighted rules, colour balanced against the board), refills when the last slot is
// emptied, slides in and out, and saves and restores its content with the spawn count.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "blocks/BlockConfigures.h"
#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/seq/Sequence.h"

namespace engine {
class GameObject;
struct Prefab;
} // namespace engine

namespace Orvo {

class Block;
class Board;

struct BlockSpawnRule {
    std::string id;
    int32_t availableFromSpawnCount = 0;
    int32_t limitCountOnARow = -1;
    int32_t spawnedCountOnARow = 0;
    bool isUniqueBlock = false;
    float probability = 0.0f;
    const engine::Prefab* prefab = nullptr;
    GridElementType type = GridElementType::Gray;
};

class BlockSpawner : public BaseBehaviour {
public:
    using Callback = std::function<void()>;
    static constexpr int SLOT_COUNT = 3;
    // The kinds favoured among the first draws of a game.
    static constexpr std::array<std::string_view, 3> STARTER_KINDS = {"Block_13_1", "Block_9",
                                                                      "Block_11_4"};

    // Set by the designer.
    engine::Ref<engine::GameObject> m_BlockContainer;
    std::vector<engine::Ref<engine::GameObject>> m_SpawningPositions;
    const BlockConfigures* m_Configures = nullptr;
    // The board that the spawn rules balance against, and the colour records of the blocks.
    engine::Ref<Board> m_Board;
    const GridElementTypeConfigures* m_GridElementTypeConfigures = nullptr;
    // The tray's local height in view and out of it (layout data).
    float m_ShownY = -6.13f;
    float m_HiddenY = -15.0f;

    BlockSpawner();

    void Configure(Callback onComplete);
    engine::Sequence DoConfigure(Callback onComplete);
    void ConfigureRules();
    bool CheckIfUniqueBlockSpawned() const;
    Block* GetRandomBlock();
    GridElementType GetRandomBlockType();

    void Show(float duration);
    void Hide(float duration);
    void HandleLose();
    void Reset();
    void ShowBlocks();
    Block* GetBlock(int index) const;
    // The block leaves its slot; an empty tray refills with three new blocks unless `refill`
    // is false (a tutorial step that offers its own block comes next). A tray held back so
    // still counts as dealt, so the spawn rules after the tutorial are those of a game that
    // has dealt every tray of its steps.
    void DespawnBlock(int index, bool refill = true);
    engine::Sequence DoSpawnAndShowBlocks();
    engine::Vec2 GetTutorialBlockWorldPosition() const;

    std::string GetBlocksData() const;
    // As saved, with `emptySlot` (if 0..2) written as empty: the tray after a placement.
    std::string GetBlocksData(int emptySlot) const;
    void SaveBlocks();
    void SaveBlocksWithout(int emptySlot);
    void LoadSavedBlocks();
    void LoadBlocksByJsonNode(const nlohmann::json& dataNode);
    void ChangeBlock(int blockIndex, const std::string& blockId, GridElementType blockType);
    void ChangeAllBlocks(const std::string& blockId, GridElementType blockType);

    // The draws on plain data, shared with the rules-only simulation so that it draws
    // exactly as the tray does. WeighRules sets each rule's weight for a draw at spawn count
    // `s` (resetting the kinds' counters at every multiple of 45); DrawBalancedType draws a
    // colour against the counts of the board and tray; DrawRule walks the weights (none
    // when there is no rule); CountDraw updates the counters after `rule` came.
    static void WeighRules(std::vector<BlockSpawnRule>& rules, int32_t s, bool uniqueOnTray,
                           int32_t mustAvailableBlockSpawnedCount);
    static GridElementType DrawBalancedType(const std::map<GridElementType, int32_t>& counts);
    static BlockSpawnRule* DrawRule(std::vector<BlockSpawnRule>& rules);
    static void CountDraw(BlockSpawnRule& rule, int32_t& spawnedCount,
                          int32_t& mustAvailableBlockSpawnedCount);

    int32_t spawnedCount() const { return m_SpawnedCount; }
    int32_t mustAvailableBlockSpawnedCount() const { return m_MustAvailableBlockSpawnedCount; }
    const std::vector<BlockSpawnRule>& blockRules() const { return m_BlockRules; }
    // Tests and tools: the spawn count as a saved tray would restore it.
    void SetSpawnedCount(int32_t count) { m_SpawnedCount = count; }

protected:
    void ReleaseFields() override;

private:
    Block* TakeBlock(const BlockData& kind, GridElementType type);
    void PlaceInSlot(Block* block, int index);
    void ClearSavedGame();
    void ReturnToPool(int index);
    const GridElementTypeData* RecordOf(GridElementType type) const;

    engine::Transform* m_Transform = nullptr;
    std::vector<BlockSpawnRule> m_BlockRules;
    std::vector<std::string> m_UniqueIds;
    std::array<engine::Ref<Block>, SLOT_COUNT> m_Blocks;
    int32_t m_MustAvailableBlockSpawnedCount = 0;
    int32_t m_SpawnedCount = 0;
};

} // namespace Orvo
