/*
 * Keeps pooled blocks on screen in step with the tray model. Changes go to the model first, then
 * FollowModel compares its slots with the blocks shown and swaps those that differ. Draws balance
 * against the wired board and share the RulesRandom source. Configure has to finish its setup
 * before a tray is loaded or dealt, since it resets the model and hands it the spawn rules. New
 * blocks start at scale zero and need ShowBlocks, or the scaling in ChangeBlock, to be seen.
 */
#include "blocks/BlockSpawner.h"

#include <nlohmann/json.hpp>

#include "blocks/Block.h"
#include "board/Board.h"
#include "foundation/Consts.h"
#include "foundation/JsonRead.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "foundation/RulesRandom.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Prefab.h"
#include "platform/seq/SeqWaits.h"
#include "platform/tween/Tweens.h"

namespace Orvo {
namespace {

constexpr const char* FALLBACK_LINE = "Spawner: Can't find a balanced block type ";

// A saved tray: an object with an optional "blocks" array of objects holding an optional
// text "id" and 32-bit integer "type", and an optional 32-bit integer "spawnedCount" that is
// not negative (a negative count would block every kind of the draw until it reached 0).
bool ValidateSavedTray(const nlohmann::json& root, std::string& error) {
    if (!root.is_object()) {
        error = "the root is not an object";
        return false;
    }
    // The integer check comes before the sign check, so the value read below is known to be a
    // 32-bit integer or absent.
    if (!json::OptionalInt32(root, "spawnedCount")) {
        error = "\"spawnedCount\" is not a 32-bit integer";
        return false;
    }
    if (json::MemberInt(root, "spawnedCount", 0) < 0) {
        error = "\"spawnedCount\" is negative";
        return false;
    }
    auto blocks = root.find("blocks");
    // A tray without the array is valid: the load then finds no entries and deals the slots anew.
    if (blocks == root.end())
        return true;
    if (!blocks->is_array()) {
        error = "\"blocks\" is not an array";
        return false;
    }
    for (const nlohmann::json& entry : *blocks) {
        if (!entry.is_object()) {
            error = "a \"blocks\" entry is not an object";
            return false;
        }
        // Just the form of the id is checked here. Whether it names a known kind is settled in
        // LoadBlocksByJsonNode.
        if (auto id = entry.find("id"); id != entry.end() && !id->is_string()) {
            error = "an \"id\" is not a text";
            return false;
        }
        if (!json::OptionalInt32(entry, "type")) {
            error = "a \"type\" is not a 32-bit integer";
            return false;
        }
    }
    return true;
}

} // namespace

BlockSpawner::BlockSpawner() = default;

void BlockSpawner::ReleaseFields() {
    m_BlockContainer.Reset();
    m_SpawningPositions.clear();
    m_Configures = nullptr;
    m_Transform = nullptr;
    m_Model.ReleaseLists();
    for (auto& b : m_Blocks)
        b.Reset();
}

rules::BoardModel& BlockSpawner::BoardModel() {
    Board* board = m_Board.Get();
    // Without a board the draws still get a model to work against.
    return board ? board->model() : m_NoBoard;
}

void BlockSpawner::Configure(Callback onComplete) {
    StartSequence(DoConfigure(std::move(onComplete)));
}

engine::Sequence BlockSpawner::DoConfigure(Callback onComplete) {
    m_Transform = &transform();
    for (auto& b : m_Blocks)
        b.Reset();
    m_ShownDeals.fill(0);
    m_Model.Reset();
    // The rules go in after the model's reset, and before the callback, which may already ask for
    // blocks.
    ConfigureRules();
    // The wait guarantees that onComplete does not run inside the call to Configure.
    co_await engine::NextFrame{};
    if (onComplete)
        onComplete();
}

void BlockSpawner::ConfigureRules() {
    static const std::vector<BlockData> none;
    m_Model.ConfigureRules(m_Configures ? m_Configures->blocks : none);
}

GridElementType BlockSpawner::GetRandomBlockType() {
    const rules::BlockDraw draw =
        m_Model.GetRandomBlockType(BoardModel().typeCountDictionary(), RulesRandom::Get());
    if (!draw.balancedType)
        Logger::d(FALLBACK_LINE);
    return draw.type;
}

Block* BlockSpawner::GetRandomBlock() {
    const std::optional<rules::BlockDraw> draw =
        m_Model.GetRandomBlock(BoardModel(), RulesRandom::Get());
    if (!draw)
        return nullptr;
    if (!draw->balancedType)
        Logger::d(FALLBACK_LINE);
    // The drawn kind indexes the model's rules here and the designer's list in TakeBlock, so both
    // lists must keep the same order.
    return TakeBlock(draw->kind, m_Model.blockRules()[static_cast<size_t>(draw->kind)].id,
                     draw->type);
}

const GridElementTypeData* BlockSpawner::RecordOf(GridElementType type) const {
    return m_GridElementTypeConfigures ? m_GridElementTypeConfigures->GetDataByType(type) : nullptr;
}

GridElementType BlockSpawner::ResolveType(int32_t type) const {
    const GridElementTypeData* record = RecordOf(static_cast<GridElementType>(type));
    // A number with no colour record, or a missing record table, becomes Gray.
    return record ? record->type : GridElementType::Gray;
}

// Yields null when the kind is out of range, or when its prefab, the pooled object or the Block
// component is missing.
Block* BlockSpawner::TakeBlock(int32_t kind, const std::string& id, GridElementType type) {
    if (!m_Configures || kind < 0 || static_cast<size_t>(kind) >= m_Configures->blocks.size())
        return nullptr;
    const engine::Prefab* prefab = m_Configures->blocks[static_cast<size_t>(kind)].prefab;
    if (!prefab)
        return nullptr;
    // Blocks hang under the spawner itself when no container is set.
    engine::Transform* container = m_BlockContainer ? &m_BlockContainer->transform() : &transform();
    engine::GameObject* go = engine::ObjectPool::Spawn(*prefab, container->position(), container);
    Block* block = go ? go->GetComponent<Block>() : nullptr;
    if (!block)
        return nullptr;
    // A pooled object may still carry the place and size of its last use. Scale zero hides it
    // until it is grown.
    go->transform().localPosition = {0, 0, 0};
    go->transform().localScale = {0, 0, 0};
    // Configure must precede ConfigureType, which paints the renderers that Configure collects.
    block->Configure();
    block->SetId(id);
    block->ConfigureType(RecordOf(type));
    return block;
}

void BlockSpawner::PlaceInSlot(Block* block, int index) {
    // A null block is stored as well and leaves the slot empty in the view.
    m_Blocks[static_cast<size_t>(index)] = block;
    if (!block)
        return;
    // Without a spawning position for this index the block rests at the default local point.
    engine::Vec3 local;
    if (static_cast<size_t>(index) < m_SpawningPositions.size() &&
        m_SpawningPositions[static_cast<size_t>(index)])
        local = m_SpawningPositions[static_cast<size_t>(index)]->transform().localPosition;
    block->ConfigureOriginalPosition(local);
}

void BlockSpawner::ReturnToPool(int index) {
    engine::Ref<Block>& slot = m_Blocks[static_cast<size_t>(index)];
    if (Block* b = slot.Get()) {
        // Motion is stopped before the object goes back, so the next user does not get a block
        // still on its way.
        b->Reset();
        engine::ObjectPool::Despawn(&b->gameObject());
    }
    slot.Reset();
    // The deal number is cleared together with the block it described.
    m_ShownDeals[static_cast<size_t>(index)] = 0;
}

bool BlockSpawner::FollowModel() {
    bool made = false;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        const rules::TraySlot& slot = m_Model.slot(i);
        const size_t s = static_cast<size_t>(i);
        // The deal number tells a new block from an old one of the same look. If deal 7 is shown
        // and the model holds deal 8, the block is replaced even when kind and colour match.
        if (m_Blocks[s] && (slot.empty() || slot.deal != m_ShownDeals[s]))
            ReturnToPool(i);
        // A block still in place here belongs to the current deal and is kept as it is.
        if (slot.empty() || m_Blocks[s])
            continue;
        // A colour from the draw's fallback is told once, when its block first shows.
        if (!slot.balancedType)
            Logger::d(FALLBACK_LINE);
        PlaceInSlot(TakeBlock(slot.kind, slot.id, slot.type), i);
        m_ShownDeals[s] = slot.deal;
        made = true;
    }
    return made;
}

void BlockSpawner::Show(float duration) {
    engine::Tweens::LocalMoveY(transform(), m_ShownY, duration).SetEase(engine::Ease::OutCubic);
}

void BlockSpawner::Hide(float duration) {
    engine::Tweens::LocalMoveY(transform(), m_HiddenY, duration).SetEase(engine::Ease::OutCubic);
}

void BlockSpawner::HandleLose() {
    ClearSavedGame();
}

void BlockSpawner::ClearSavedGame() {
    // The saved board goes with the saved tray, in the same save: a board without its tray
    // and score would come back after a close or crash as a stale game.
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, "");
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, "");
    PrefsUtils::Save();
}

void BlockSpawner::Reset() {
    m_Model.Reset();
    // Following the model after its reset sends the blocks of emptied slots back to the pool.
    FollowModel();
    ClearSavedGame();
}

// The root goes to 0.5 and the elements to 1, the same tray size that MoveBack returns a block to.
void BlockSpawner::ShowBlocks() {
    for (const auto& slot : m_Blocks)
        if (Block* b = slot.Get())
            b->ScaleWithChildren(0.5f, 1.0f, 0.2f, nullptr);
}

Block* BlockSpawner::GetBlock(int index) const {
    if (index < 0 || index >= SLOT_COUNT)
        return nullptr;
    return m_Blocks[static_cast<size_t>(index)].Get();
}

void BlockSpawner::DespawnBlock(int index, bool refill) {
    if (index < 0 || index >= SLOT_COUNT)
        return;
    // The model decides on the refill, so the one ShowTray below covers both the removed block and
    // the newly dealt ones.
    m_Model.DespawnBlock(index, refill, BoardModel(), RulesRandom::Get());
    ShowTray();
}

void BlockSpawner::ShowTray() {
    // The blocks are placed at once, invisible, and grow a frame later.
    if (FollowModel())
        StartSequence(DoSpawnAndShowBlocks());
}

engine::Sequence BlockSpawner::DoSpawnAndShowBlocks() {
    // Started on its own, this sequence places the blocks itself; coming from ShowTray, they have
    // been placed already.
    FollowModel();
    co_await engine::NextFrame{};
    ShowBlocks();
}

engine::Vec2 BlockSpawner::GetTutorialBlockWorldPosition() const {
    // Index 1 is the second of the three slots. The spawner's own position serves when that slot
    // has no object.
    if (m_SpawningPositions.size() > 1 && m_SpawningPositions[1])
        return m_SpawningPositions[1]->transform().position().xy();
    return transform().position().xy();
}

void BlockSpawner::SaveBlocks() {
    // A tray with nothing in it is written as nothing saved.
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA,
                          m_Model.AnySlotFilled() ? m_Model.GetBlocksData() : "");
    PrefsUtils::Save();
}

void BlockSpawner::LoadSavedBlocks() {
    std::string text = PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, "");
    if (!text.empty()) {
        nlohmann::json root = engine::ParseOutsideJson(text);
        std::string error;
        if (root.is_discarded()) {
            Logger::e("Spawner: saved tray is not JSON; offering three new blocks");
        } else if (!ValidateSavedTray(root, error)) {
            Logger::e("Spawner: saved tray discarded (" + error + "); offering three new blocks");
        } else {
            // The count is restored before the blocks, because slots missing from the saved array
            // are dealt during the load and the draw depends on it.
            m_Model.SetSpawnedCount(json::MemberInt(root, "spawnedCount", 0));
            LoadBlocksByJsonNode(root);
            if (m_Model.AnySlotFilled())
                return;
            // A tray with every slot empty would never refill: three new blocks, from the
            // saved spawn count.
            Logger::d("Spawner: saved tray holds no block; offering three new blocks");
        }
    }
    // Reached with nothing saved, with unusable data or with an empty tray. The three slots are
    // dealt in the model first, so the view is matched once.
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_Model.DealSlot(i, BoardModel(), RulesRandom::Get());
    FollowModel();
}

void BlockSpawner::LoadBlocksByJsonNode(const nlohmann::json& dataNode) {
    std::string error;
    // Callers can come here directly, so the data is checked again even though LoadSavedBlocks has
    // done so. Bad data leaves the tray as it was.
    if (!ValidateSavedTray(dataNode, error)) {
        Logger::e("Spawner: tray data discarded (" + error + ")");
        return;
    }
    static const nlohmann::json kEmpty = nlohmann::json::array();
    auto it = dataNode.find("blocks");
    const nlohmann::json& a = it == dataNode.end() ? kEmpty : *it;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        m_Model.ClearSlot(i);
        // A slot beyond the end of the array is dealt anew: with two saved entries, slots 0 and 1
        // follow them and slot 2 gets a draw.
        if (static_cast<size_t>(i) >= a.size()) {
            m_Model.DealSlot(i, BoardModel(), RulesRandom::Get());
            continue;
        }
        const nlohmann::json& entry = a[static_cast<size_t>(i)];
        std::string id = entry.value("id", std::string());
        // An entry without an id means the slot was empty and it stays so, unlike a missing entry.
        if (id.empty())
            continue;
        const int32_t kind = m_Model.GetBlockById(id);
        // An id that gives a negative kind also leaves the slot empty, since it was cleared above.
        if (kind >= 0)
            m_Model.SetSlot(i, kind, id, ResolveType(json::MemberInt(entry, "type", 0)));
    }
    // The blocks are in place but still at scale zero after this.
    FollowModel();
}

void BlockSpawner::ChangeBlock(int blockIndex, const std::string& blockId,
                               GridElementType blockType) {
    if (blockIndex < 0 || blockIndex >= SLOT_COUNT || !m_Configures)
        return;
    // The slot is cleared before the lookup, so an id that is not found empties it instead of
    // keeping the old block.
    m_Model.ClearSlot(blockIndex);
    const int32_t kind = m_Model.GetBlockById(blockId);
    if (kind >= 0)
        m_Model.SetSlot(blockIndex, kind, blockId, ResolveType(static_cast<int32_t>(blockType)));
    FollowModel();
    // Growth starts at once here, without the frame's wait that ShowTray uses, and is skipped if
    // the slot ended up empty.
    if (Block* block = GetBlock(blockIndex))
        block->ScaleWithChildren(0.5f, 1.0f, 0.2f, nullptr);
}

void BlockSpawner::ChangeAllBlocks(const std::string& blockId, GridElementType blockType) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        ChangeBlock(i, blockId, blockType);
}

} // namespace Orvo
