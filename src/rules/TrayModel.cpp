/*
 * Decides which blocks the tray's three slots offer. SpawnBlocks has the board recount its
 * colours, then deals slot by slot: the rules are weighed, a colour and a kind are drawn, and the
 * block's cells are added to the board's count of that colour. Rules, cells and shapes sit in
 * parallel vectors and a kind is the index into them, so these lists must be filled and emptied
 * together. The random source comes from the caller, and reordering its draws changes which blocks
 * a given sequence yields.
 */
#include "rules/TrayModel.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

namespace Orvo::rules {
namespace {

// The single-precision value nearest to 100 / 6: a colour's even share of the board.
constexpr float EVEN_SHARE = 16.666666f;

bool IsStarter(std::string_view id) {
    return std::find(TrayModel::STARTER_KINDS.begin(), TrayModel::STARTER_KINDS.end(), id) !=
           TrayModel::STARTER_KINDS.end();
}

// Adds in 64 bits and caps the top, so 2147483647 + 1 stays 2147483647 instead of overflowing.
// Only the upper end is capped; callers add counts of zero or more.
int32_t AddSaturated(int32_t count, int32_t n) {
    return static_cast<int32_t>(
        std::min<int64_t>(int64_t{count} + n, std::numeric_limits<int32_t>::max()));
}

// Returned by reference for an empty slot or a kind out of range, so it has to outlive every
// caller.
const BlockShape kNoShape;

} // namespace

// Appends one entry to each parallel list; the new kind's number is its position there. The cells
// are copied, so the caller's span need not stay alive.
void TrayModel::AddRule(const std::string& id, int32_t availableFrom, int32_t limit, bool unique,
                        std::span<const GridCoordinate> cells) {
    BlockSpawnRule rule;
    rule.id = id;
    rule.availableFromSpawnCount = availableFrom;
    rule.limitCountOnARow = limit;
    rule.isUniqueBlock = unique;
    if (unique)
        m_UniqueIds.push_back(id);
    // A starting value only: WeighRules overwrites it before each draw.
    rule.probability = m_SpawnedCount < availableFrom ? 0.0f : 1.0f;
    m_BlockRules.push_back(std::move(rule));
    m_Cells.emplace_back(cells.begin(), cells.end());
    m_Shapes.emplace_back(cells);
}

void TrayModel::ReleaseLists() {
    m_BlockRules.clear();
    m_UniqueIds.clear();
    m_Cells.clear();
    m_Shapes.clear();
    for (int i = 0; i < SLOT_COUNT; ++i)
        ClearSlot(i);
}

bool TrayModel::CheckIfUniqueBlockSpawned() const {
    // Compares ids rather than kinds, so a slot is matched by the text it carries.
    for (const TraySlot& s : m_Slots)
        if (!s.empty() &&
            std::find(m_UniqueIds.begin(), m_UniqueIds.end(), s.id) != m_UniqueIds.end())
            return true;
    return false;
}

void TrayModel::WeighRules() {
    const int32_t s = m_SpawnedCount;
    const bool uniqueOnTray = CheckIfUniqueBlockSpawned();
    for (BlockSpawnRule& rule : m_BlockRules) {
        // At counts 0, 45, 90 and so on the tallies restart. A kind with limit 2 that has come
        // twice therefore weighs 0 until the count reaches the next multiple of 45.
        if (s % 45 == 0)
            rule.spawnedCountOnARow = 0;
        const bool allowed =
            s >= rule.availableFromSpawnCount &&
            (rule.limitCountOnARow < 0 || rule.spawnedCountOnARow < rule.limitCountOnARow) &&
            (!rule.isUniqueBlock || !uniqueOnTray);
        float weight = 0.0f;
        if (allowed) {
            // A starter weighs five times as much while the count is below 10 and at most one
            // starter has been counted. Beside nine ordinary kinds it has 5 chances in 14 instead
            // of 1 in 10.
            weight = 1.0f;
            if (s < 10 && IsStarter(rule.id) && m_MustAvailableBlockSpawnedCount <= 1)
                weight = 5.0f;
        }
        rule.probability = weight;
    }
}

BlockDraw TrayModel::GetRandomBlockType(const BoardModel::TypeCounts& counts,
                                        RandomSource& random) {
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
            // Turns the count into a percentage of the playing colours. A colour at or above its
            // even share weighs nothing; a rarer one weighs what it lacks.
            const float share = shares[t] * 100.0f / total;
            weights[t] = share >= EVEN_SHARE ? 0.0f : EVEN_SHARE - share;
            w += weights[t];
        }
        // Two colours at 50 percent each weigh 0 and the other four about 16.67, so w is about
        // 66.67. A value of 0.6 gives r = 40, which passes two of the four (23.33, then 6.67 left)
        // and stops at the third.
        float r = w * random.Value();
        for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t) {
            if (r <= weights[t])
                return {-1, static_cast<GridElementType>(t), true};
            r -= weights[t];
        }
    } else {
        random.Value(); // the draw of the walk, kept so that the sequence of draws is fixed
    }
    // Also reached from the balanced branch when rounding leaves r above the last weight. The
    // false flag marks the colour as a uniform pick.
    return {-1, static_cast<GridElementType>(random.Range(FIRST_PLAY_TYPE, LAST_PLAY_TYPE + 1)),
            false};
}

std::optional<BlockDraw> TrayModel::GetRandomBlock(BoardModel& board, RandomSource& random) {
    if (m_BlockRules.empty())
        return std::nullopt;
    WeighRules();
    // The colour is drawn before the kind.
    BlockDraw draw = GetRandomBlockType(board.typeCountDictionary(), random);
    float total = 0.0f;
    for (const BlockSpawnRule& rule : m_BlockRules)
        total += rule.probability;
    // Weights 1, 5 and 1 total 7. A value of 0.5 gives r = 3.5, which passes the first rule with
    // 2.5 left and stops at the second.
    float r = total * random.Value();
    for (size_t k = 0; k < m_BlockRules.size(); ++k) {
        BlockSpawnRule& rule = m_BlockRules[k];
        if (r > rule.probability) {
            r -= rule.probability;
            continue;
        }
        draw.kind = static_cast<int32_t>(k);
        int32_t& count = board.typeCountDictionary()[draw.type];
        count = AddSaturated(count, static_cast<int32_t>(m_Cells[k].size()));
        ++rule.spawnedCountOnARow;
        // A saved tray may carry any count a 32-bit integer holds; the count stops at its
        // limit.
        m_SpawnedCount = AddSaturated(m_SpawnedCount, 1);
        // Tests the count after this draw was added, so from a count of 0 the first nine draws can
        // add to the starter tally.
        if (m_SpawnedCount < 10 && IsStarter(rule.id))
            ++m_MustAvailableBlockSpawnedCount;
        return draw;
    }
    return std::nullopt;
}

void TrayModel::DealSlot(int index, BoardModel& board, RandomSource& random) {
    if (index < 0 || index >= SLOT_COUNT)
        return;
    // Emptied before the draw, so that a unique block leaving this slot does not bar unique kinds
    // from the new one.
    ClearSlot(index);
    if (const std::optional<BlockDraw> draw = GetRandomBlock(board, random)) {
        SetSlot(index, draw->kind, m_BlockRules[static_cast<size_t>(draw->kind)].id, draw->type);
        // Must follow SetSlot, which sets the flag to true.
        m_Slots[static_cast<size_t>(index)].balancedType = draw->balancedType;
    }
}

void TrayModel::SpawnBlocks(BoardModel& board, RandomSource& random) {
    board.ConfigureTypeCountCollection();
    for (int i = 0; i < SLOT_COUNT; ++i)
        DealSlot(i, board, random);
}

bool TrayModel::DespawnBlock(int index, bool refill, BoardModel& board, RandomSource& random) {
    if (index < 0 || index >= SLOT_COUNT)
        return false;
    ClearSlot(index);
    // Other blocks remain, so nothing is dealt yet. Calling this again on a tray already empty
    // deals, or counts, once more.
    if (AnySlotFilled())
        return false;
    if (!refill) {
        // A tray held back still counts as dealt.
        m_SpawnedCount = AddSaturated(m_SpawnedCount, SLOT_COUNT);
        return false;
    }
    SpawnBlocks(board, random);
    return true;
}

void TrayModel::Reset() {
    // The kinds' own tallies are left alone: the next WeighRules sees a count of 0 and clears
    // them. m_Deals also runs on, so deal numbers do not restart.
    m_MustAvailableBlockSpawnedCount = 0;
    m_SpawnedCount = 0;
    for (int i = 0; i < SLOT_COUNT; ++i)
        ClearSlot(i);
}

void TrayModel::SetSlot(int index, int32_t kind, std::string_view id, GridElementType type) {
    if (index < 0 || index >= SLOT_COUNT)
        return;
    // An unknown kind empties the slot, which keeps every filled slot's kind a valid index at the
    // time it is set.
    if (kind < 0 || static_cast<size_t>(kind) >= m_BlockRules.size()) {
        ClearSlot(index);
        return;
    }
    TraySlot& s = m_Slots[static_cast<size_t>(index)];
    s.kind = kind;
    s.id.assign(id);
    s.type = type;
    s.balancedType = true;
    if (++m_Deals == 0)
        m_Deals = 1; // 0 stands for no block
    s.deal = m_Deals;
}

void TrayModel::ClearSlot(int index) {
    if (index < 0 || index >= SLOT_COUNT)
        return;
    TraySlot& s = m_Slots[static_cast<size_t>(index)];
    s.kind = -1;
    s.id.clear();
    s.type = GridElementType::Gray;
    s.deal = 0;
    s.balancedType = true;
}

bool TrayModel::AnySlotFilled() const {
    return std::any_of(m_Slots.begin(), m_Slots.end(),
                       [](const TraySlot& s) { return !s.empty(); });
}

int32_t TrayModel::GetBlockById(std::string_view id) const {
    for (size_t k = 0; k < m_BlockRules.size(); ++k)
        if (m_BlockRules[k].id == id)
            return static_cast<int32_t>(k);
    return m_BlockRules.empty() ? -1 : 0;
}

std::span<const GridCoordinate> TrayModel::cells(int32_t kind) const {
    // The returned span looks into m_Cells and ends with it when the rules are configured again or
    // released.
    if (kind < 0 || static_cast<size_t>(kind) >= m_Cells.size())
        return {};
    return m_Cells[static_cast<size_t>(kind)];
}

const BlockShape& TrayModel::shape(int32_t kind) const {
    if (kind < 0 || static_cast<size_t>(kind) >= m_Shapes.size())
        return kNoShape;
    return m_Shapes[static_cast<size_t>(kind)];
}

const BlockShape& TrayModel::SlotShape(int index) const {
    if (index < 0 || index >= SLOT_COUNT)
        return kNoShape;
    return shape(m_Slots[static_cast<size_t>(index)].kind);
}

std::string TrayModel::GetBlocksData() const {
    // The ordered type keeps keys in insertion order, giving text such as
    // {"blocks":[{"id":"Block_9","type":3}, ...],"spawnedCount":12}. Deal numbers and the balanced
    // flag are not saved.
    nlohmann::ordered_json root;
    root["blocks"] = nlohmann::ordered_json::array();
    for (const TraySlot& s : m_Slots) {
        nlohmann::ordered_json entry;
        if (!s.empty()) {
            entry["id"] = s.id;
            entry["type"] = static_cast<int32_t>(s.type);
        } else {
            entry["id"] = "";
            entry["type"] = -1;
        }
        root["blocks"].push_back(std::move(entry));
    }
    root["spawnedCount"] = m_SpawnedCount;
    return root.dump();
}

} // namespace Orvo::rules
