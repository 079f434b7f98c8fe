#include "blocks/BlockSpawner.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "blocks/Block.h"
#include "board/Board.h"
#include "foundation/Consts.h"
#include "foundation/JsonRead.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Prefab.h"
#include "platform/seq/SeqWaits.h"
#include "platform/tween/Tweens.h"

namespace Orvo {
namespace {

// The single-precision value nearest to 100 / 6: a colour's even share of the board.
constexpr float EVEN_SHARE = 16.666666f;

// A saved tray: an object with an optional "blocks" array of objects holding an optional
// text "id" and 32-bit integer "type", and an optional 32-bit integer "spawnedCount" that is
// not negative (a negative count would block every kind of the draw until it reached 0).
bool ValidateSavedTray(const nlohmann::json& root, std::string& error) {
    if (!root.is_object()) {
        error = "the root is not an object";
        return false;
    }
    if (!json::OptionalInt32(root, "spawnedCount")) {
        error = "\"spawnedCount\" is not a 32-bit integer";
        return false;
    }
    if (json::MemberInt(root, "spawnedCount", 0) < 0) {
        error = "\"spawnedCount\" is negative";
        return false;
    }
    auto blocks = root.find("blocks");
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
    m_BlockRules.clear();
    m_UniqueIds.clear();
    for (auto& b : m_Blocks)
        b.Reset();
}

void BlockSpawner::Configure(Callback onComplete) {
    StartSequence(DoConfigure(std::move(onComplete)));
}

engine::Sequence BlockSpawner::DoConfigure(Callback onComplete) {
    m_Transform = &transform();
    for (auto& b : m_Blocks)
        b.Reset();
    m_MustAvailableBlockSpawnedCount = 0;
    m_SpawnedCount = 0;
    ConfigureRules();
    co_await engine::NextFrame{};
    if (onComplete)
        onComplete();
}

void BlockSpawner::ConfigureRules() {
    m_BlockRules.clear();
    m_UniqueIds.clear();
    if (!m_Configures)
        return;
    m_BlockRules.reserve(m_Configures->blocks.size());
    for (const BlockData& data : m_Configures->blocks) {
        BlockSpawnRule rule;
        rule.id = data.id;
        rule.availableFromSpawnCount = data.availableFromSpawnCount;
        rule.limitCountOnARow = data.limitCountOnARow;
        rule.isUniqueBlock = data.isUniqueBlock;
        rule.prefab = data.prefab;
        if (data.isUniqueBlock)
            m_UniqueIds.push_back(data.id);
        rule.probability = m_SpawnedCount < data.availableFromSpawnCount ? 0.0f : 1.0f;
        m_BlockRules.push_back(std::move(rule));
    }
}

bool BlockSpawner::CheckIfUniqueBlockSpawned() const {
    for (const auto& slot : m_Blocks)
        if (Block* b = slot.Get())
            if (std::find(m_UniqueIds.begin(), m_UniqueIds.end(), b->Id()) != m_UniqueIds.end())
                return true;
    return false;
}

GridElementType BlockSpawner::GetRandomBlockType() {
    static const std::map<GridElementType, int32_t> none;
    Board* board = m_Board.Get();
    return DrawBalancedType(board ? board->typeCountDictionary() : none);
}

GridElementType BlockSpawner::DrawBalancedType(const std::map<GridElementType, int32_t>& counts) {
    float shares[LAST_PLAY_TYPE + 1] = {};
    float total = 0.0f;
    for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t) {
        auto it = counts.find(static_cast<GridElementType>(t));
        shares[t] = it == counts.end() ? 0.0f : static_cast<float>(it->second);
        total += shares[t];
    }
    // A total of 0 leaves every share undefined: no balanced choice exists.
    if (total > 0.0f) {
        float weights[LAST_PLAY_TYPE + 1] = {};
        float w = 0.0f;
        for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t) {
            float share = shares[t] * 100.0f / total;
            weights[t] = share >= EVEN_SHARE ? 0.0f : EVEN_SHARE - share;
            w += weights[t];
        }
        float r = w * engine::Random::value();
        for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t) {
            if (r <= weights[t])
                return static_cast<GridElementType>(t);
            r -= weights[t];
        }
    } else {
        engine::Random::value(); // the draw of the walk, kept so the sequence of draws is fixed
    }
    Logger::d("Spawner: Can't find a balanced block type ");
    return static_cast<GridElementType>(engine::Random::Range(FIRST_PLAY_TYPE, LAST_PLAY_TYPE + 1));
}

const GridElementTypeData* BlockSpawner::RecordOf(GridElementType type) const {
    return m_GridElementTypeConfigures ? m_GridElementTypeConfigures->GetDataByType(type) : nullptr;
}

Block* BlockSpawner::TakeBlock(const BlockData& kind, GridElementType type) {
    if (!kind.prefab)
        return nullptr;
    engine::Transform* container = m_BlockContainer ? &m_BlockContainer->transform() : &transform();
    engine::GameObject* go =
        engine::ObjectPool::Spawn(*kind.prefab, container->position(), container);
    Block* block = go ? go->GetComponent<Block>() : nullptr;
    if (!block)
        return nullptr;
    go->transform().localPosition = {0, 0, 0};
    go->transform().localScale = {0, 0, 0};
    block->Configure();
    block->SetId(kind.id);
    block->ConfigureType(RecordOf(type));
    return block;
}

namespace {

bool IsStarter(const std::string& id) {
    return std::find(BlockSpawner::STARTER_KINDS.begin(), BlockSpawner::STARTER_KINDS.end(), id) !=
           BlockSpawner::STARTER_KINDS.end();
}

} // namespace

void BlockSpawner::WeighRules(std::vector<BlockSpawnRule>& rules, int32_t s, bool uniqueOnTray,
                              int32_t mustAvailableBlockSpawnedCount) {
    for (BlockSpawnRule& rule : rules) {
        if (s % 45 == 0)
            rule.spawnedCountOnARow = 0;
        bool allowed =
            s >= rule.availableFromSpawnCount &&
            (rule.limitCountOnARow < 0 || rule.spawnedCountOnARow < rule.limitCountOnARow) &&
            (!rule.isUniqueBlock || !uniqueOnTray);
        float weight = 0.0f;
        if (allowed) {
            weight = 1.0f;
            if (s < 10 && IsStarter(rule.id) && mustAvailableBlockSpawnedCount <= 1)
                weight = 5.0f;
        }
        rule.probability = weight;
    }
}

BlockSpawnRule* BlockSpawner::DrawRule(std::vector<BlockSpawnRule>& rules) {
    float total = 0.0f;
    for (const BlockSpawnRule& rule : rules)
        total += rule.probability;
    float r = total * engine::Random::value();
    for (BlockSpawnRule& rule : rules) {
        if (r <= rule.probability)
            return &rule;
        r -= rule.probability;
    }
    return nullptr;
}

void BlockSpawner::CountDraw(BlockSpawnRule& rule, int32_t& spawnedCount,
                             int32_t& mustAvailableBlockSpawnedCount) {
    ++rule.spawnedCountOnARow;
    // A saved tray may carry any count a 32-bit integer holds; the count stops at its limit.
    if (spawnedCount < std::numeric_limits<int32_t>::max())
        ++spawnedCount;
    if (spawnedCount < 10 && IsStarter(rule.id))
        ++mustAvailableBlockSpawnedCount;
}

Block* BlockSpawner::GetRandomBlock() {
    if (m_BlockRules.empty())
        return nullptr;
    WeighRules(m_BlockRules, m_SpawnedCount, CheckIfUniqueBlockSpawned(),
               m_MustAvailableBlockSpawnedCount);
    // The colour is drawn before the kind.
    GridElementType type = GetRandomBlockType();
    BlockSpawnRule* chosen = DrawRule(m_BlockRules);
    if (!chosen)
        return nullptr;

    BlockData kind{chosen->id,
                   chosen->availableFromSpawnCount,
                   chosen->limitCountOnARow,
                   chosen->isUniqueBlock,
                   chosen->prefab,
                   {}};
    Block* block = TakeBlock(kind, type);
    if (!block)
        return nullptr;
    if (Board* board = m_Board.Get())
        board->typeCountDictionary()[type] += static_cast<int32_t>(block->elements().size());
    CountDraw(*chosen, m_SpawnedCount, m_MustAvailableBlockSpawnedCount);
    return block;
}

void BlockSpawner::PlaceInSlot(Block* block, int index) {
    m_Blocks[static_cast<size_t>(index)] = block;
    if (!block)
        return;
    engine::Vec3 local;
    if (static_cast<size_t>(index) < m_SpawningPositions.size() &&
        m_SpawningPositions[static_cast<size_t>(index)])
        local = m_SpawningPositions[static_cast<size_t>(index)]->transform().localPosition;
    block->ConfigureOriginalPosition(local);
}

void BlockSpawner::ReturnToPool(int index) {
    engine::Ref<Block>& slot = m_Blocks[static_cast<size_t>(index)];
    if (Block* b = slot.Get()) {
        b->Reset();
        engine::ObjectPool::Despawn(&b->gameObject());
    }
    slot.Reset();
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
    m_MustAvailableBlockSpawnedCount = 0;
    m_SpawnedCount = 0;
    for (int i = 0; i < SLOT_COUNT; ++i)
        ReturnToPool(i);
    ClearSavedGame();
}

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
    ReturnToPool(index);
    for (const auto& slot : m_Blocks)
        if (slot)
            return;
    if (!refill) {
        m_SpawnedCount = static_cast<int32_t>(std::min<int64_t>(
            int64_t{m_SpawnedCount} + SLOT_COUNT, std::numeric_limits<int32_t>::max()));
        return;
    }
    StartSequence(DoSpawnAndShowBlocks());
}

engine::Sequence BlockSpawner::DoSpawnAndShowBlocks() {
    if (Board* board = m_Board.Get())
        board->ConfigureTypeCountCollection();
    for (int i = 0; i < SLOT_COUNT; ++i)
        PlaceInSlot(GetRandomBlock(), i);
    co_await engine::NextFrame{};
    ShowBlocks();
}

engine::Vec2 BlockSpawner::GetTutorialBlockWorldPosition() const {
    if (m_SpawningPositions.size() > 1 && m_SpawningPositions[1])
        return m_SpawningPositions[1]->transform().position().xy();
    return transform().position().xy();
}

std::string BlockSpawner::GetBlocksData() const {
    return GetBlocksData(-1);
}

std::string BlockSpawner::GetBlocksData(int emptySlot) const {
    nlohmann::ordered_json root;
    root["blocks"] = nlohmann::ordered_json::array();
    for (int i = 0; i < SLOT_COUNT; ++i) {
        nlohmann::ordered_json entry;
        Block* b = i == emptySlot ? nullptr : m_Blocks[static_cast<size_t>(i)].Get();
        if (b) {
            entry["id"] = b->Id();
            entry["type"] = b->typeData() ? static_cast<int32_t>(b->typeData()->type) : 0;
        } else {
            entry["id"] = "";
            entry["type"] = -1;
        }
        root["blocks"].push_back(std::move(entry));
    }
    root["spawnedCount"] = m_SpawnedCount;
    return root.dump();
}

void BlockSpawner::SaveBlocks() {
    SaveBlocksWithout(-1);
}

void BlockSpawner::SaveBlocksWithout(int emptySlot) {
    bool any = false;
    for (int i = 0; i < SLOT_COUNT; ++i)
        any = any || (i != emptySlot && m_Blocks[static_cast<size_t>(i)]);
    // A tray whose last block is being placed is still written, with its spawn count: the
    // next start offers three new blocks from that count, as the game is about to. A tray
    // with nothing in it is written as nothing saved.
    const bool lastBeingPlaced =
        emptySlot >= 0 && emptySlot < SLOT_COUNT && m_Blocks[static_cast<size_t>(emptySlot)];
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA,
                          any || lastBeingPlaced ? GetBlocksData(emptySlot) : "");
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
            m_SpawnedCount = json::MemberInt(root, "spawnedCount", 0);
            LoadBlocksByJsonNode(root);
            for (const auto& slot : m_Blocks)
                if (slot)
                    return;
            // A tray with every slot empty would never refill: three new blocks, from the
            // saved spawn count.
            Logger::d("Spawner: saved tray holds no block; offering three new blocks");
        }
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        ReturnToPool(i);
        PlaceInSlot(GetRandomBlock(), i);
    }
}

void BlockSpawner::LoadBlocksByJsonNode(const nlohmann::json& dataNode) {
    std::string error;
    if (!ValidateSavedTray(dataNode, error)) {
        Logger::e("Spawner: tray data discarded (" + error + ")");
        return;
    }
    static const nlohmann::json kEmpty = nlohmann::json::array();
    auto it = dataNode.find("blocks");
    const nlohmann::json& a = it == dataNode.end() ? kEmpty : *it;
    for (int i = 0; i < SLOT_COUNT; ++i) {
        ReturnToPool(i);
        if (static_cast<size_t>(i) >= a.size()) {
            PlaceInSlot(GetRandomBlock(), i);
            continue;
        }
        const nlohmann::json& entry = a[static_cast<size_t>(i)];
        std::string id = entry.value("id", std::string());
        int32_t type = json::MemberInt(entry, "type", 0);
        if (id.empty())
            continue;
        const BlockData* kind = m_Configures ? m_Configures->GetBlockById(id) : nullptr;
        if (!kind)
            continue;
        BlockData loaded = *kind;
        loaded.id = id;
        PlaceInSlot(TakeBlock(loaded, static_cast<GridElementType>(type)), i);
    }
}

void BlockSpawner::ChangeBlock(int blockIndex, const std::string& blockId,
                               GridElementType blockType) {
    if (blockIndex < 0 || blockIndex >= SLOT_COUNT || !m_Configures)
        return;
    ReturnToPool(blockIndex);
    const BlockData* kind = m_Configures->GetBlockById(blockId);
    if (!kind)
        return;
    BlockData changed = *kind;
    changed.id = blockId;
    Block* block = TakeBlock(changed, blockType);
    PlaceInSlot(block, blockIndex);
    if (block)
        block->ScaleWithChildren(0.5f, 1.0f, 0.2f, nullptr);
}

void BlockSpawner::ChangeAllBlocks(const std::string& blockId, GridElementType blockType) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        ChangeBlock(i, blockId, blockType);
}

} // namespace Orvo
