// The tray: three slots, one per spawning position, shown as pooled blocks. The tray's
// content and the spawn rules are the model's (rules/TrayModel): the spawner forwards its
// operations to it (draws, refills, loading and saving the tray) and shows what it holds, a
// block per occupied slot, replaced when the slot's block changes. It slides the tray in and
// out and grows fresh blocks to tray size.
#pragma once

#include <array>
#include <functional>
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
#include "rules/TrayModel.h"

namespace engine {
class GameObject;
struct Prefab;
} // namespace engine

namespace Orvo {

class Block;
class Board;

class BlockSpawner : public BaseBehaviour {
public:
    using Callback = std::function<void()>;
    static constexpr int SLOT_COUNT = rules::TrayModel::SLOT_COUNT;
    static constexpr std::array<std::string_view, 3> STARTER_KINDS =
        rules::TrayModel::STARTER_KINDS;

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
    bool CheckIfUniqueBlockSpawned() const { return m_Model.CheckIfUniqueBlockSpawned(); }
    // A block of a drawn kind and colour, configured and invisible, in no slot (its elements
    // are counted for its colour on the board).
    Block* GetRandomBlock();
    GridElementType GetRandomBlockType();

    void Show(float duration);
    void Hide(float duration);
    void HandleLose();
    void Reset();
    void ShowBlocks();
    // The block shown in a slot (none for an empty one).
    Block* GetBlock(int index) const;
    // The block leaves its slot; an empty tray refills with three new blocks unless `refill`
    // is false (a tutorial step that offers its own block comes next). A tray held back so
    // still counts as dealt, so the spawn rules after the tutorial are those of a game that
    // has dealt every tray of its steps.
    void DespawnBlock(int index, bool refill = true);
    // Shows what the model's tray holds now: the blocks of emptied or changed slots go back
    // to the pool, new blocks stand at their spawning positions invisible, and when there
    // are new ones they grow to tray size a frame later.
    void ShowTray();
    engine::Sequence DoSpawnAndShowBlocks();
    engine::Vec2 GetTutorialBlockWorldPosition() const;

    std::string GetBlocksData() const { return m_Model.GetBlocksData(); }
    void SaveBlocks();
    void LoadSavedBlocks();
    void LoadBlocksByJsonNode(const nlohmann::json& dataNode);
    void ChangeBlock(int blockIndex, const std::string& blockId, GridElementType blockType);
    void ChangeAllBlocks(const std::string& blockId, GridElementType blockType);

    // The model of the tray and the spawn state.
    rules::TrayModel& model() { return m_Model; }
    const rules::TrayModel& model() const { return m_Model; }
    int32_t spawnedCount() const { return m_Model.spawnedCount(); }
    int32_t mustAvailableBlockSpawnedCount() const {
        return m_Model.mustAvailableBlockSpawnedCount();
    }
    const std::vector<BlockSpawnRule>& blockRules() const { return m_Model.blockRules(); }
    // Tests and tools: the spawn count as a saved tray would restore it.
    void SetSpawnedCount(int32_t count) { m_Model.SetSpawnedCount(count); }

protected:
    void ReleaseFields() override;

private:
    // Makes the view of the slots match the model; true when a slot got a new block.
    bool FollowModel();
    Block* TakeBlock(int32_t kind, const std::string& id, GridElementType type);
    void PlaceInSlot(Block* block, int index);
    void ClearSavedGame();
    void ReturnToPool(int index);
    const GridElementTypeData* RecordOf(GridElementType type) const;
    // The colour a saved or chosen type number stands for: its record's.
    GridElementType ResolveType(int32_t type) const;
    rules::BoardModel& BoardModel();

    engine::Transform* m_Transform = nullptr;
    rules::TrayModel m_Model;
    // What the draws balance against when no board is wired.
    rules::BoardModel m_NoBoard;
    std::array<engine::Ref<Block>, SLOT_COUNT> m_Blocks;
    // The deal of the model's slot that each shown block stands for.
    std::array<uint32_t, SLOT_COUNT> m_ShownDeals{};
};

} // namespace Orvo
