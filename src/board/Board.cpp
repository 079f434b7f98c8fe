#include "board/Board.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "blocks/Block.h"
#include "board/SavedBoardReader.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/pool/Prefab.h"
#include "platform/seq/SeqWaits.h"
#include "sound/SoundManager.h"

namespace Orvo {

void Board::Awake() {
    m_CheckingBrokenElements.reserve(64);
    m_CheckingNeighbourElements.reserve(64);
    m_CheckingBrokenLines.reserve(10);
    m_BrokenResult.reserve(64);
}

void Board::ReleaseFields() {
    m_Container.Reset();
    m_GridElementPrefab = nullptr;
    for (auto& column : m_Grid)
        column.fill(nullptr);
    m_TypeCountDictionary.clear();
    m_CheckingBrokenElements.clear();
    m_CheckingNeighbourElements.clear();
    m_CheckingBrokenLines.clear();
    m_BrokenResult.clear();
}

void Board::Configure(Callback onComplete) {
    StartSequence(DoConfigure(std::move(onComplete)));
}

engine::Sequence Board::DoConfigure(Callback onComplete) {
    m_BoardBound = {-4, -4, 8, 8};
    m_TypeCountDictionary.clear();
    for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t)
        m_TypeCountDictionary[static_cast<GridElementType>(t)] = 0;
    engine::Transform* container = m_Container ? &m_Container->transform() : &transform();
    // Cells are built one column per frame so that no frame of the start-up is long.
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            engine::GameObject* go = m_GridElementPrefab
                                         ? m_GridElementPrefab->Instantiate(world(), container)
                                         : nullptr;
            GridElement* cell = go ? go->GetComponent<GridElement>() : nullptr;
            if (!cell)
                continue;
            go->transform().localPosition = {x - 3.5f, y - 3.5f, 0.0f};
            cell->Configure({x, y});
            m_Grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = cell;
        }
        co_await engine::NextFrame{};
    }
    m_Configured = true;
    if (onComplete)
        onComplete();
}

GridElement* Board::GetElement(int x, int y) const {
    if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE)
        return nullptr;
    return m_Grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

GridElement* Board::GetElementByWorldPosition(engine::Vec3 worldPosition) const {
    const engine::Transform* container = m_Container ? &m_Container->transform() : &transform();
    engine::Vec3 local = container->InverseTransformPoint(worldPosition);
    const engine::Rect& b = m_BoardBound;
    // Lower edges are inside the board, upper edges outside.
    if (local.x < b.x || local.x >= b.x + b.width || local.y < b.y || local.y >= b.y + b.height)
        return nullptr;
    int column = static_cast<int>(local.x + 4.0f);
    int row = static_cast<int>(local.y + 4.0f);
    return GetElement(column, row);
}

engine::Vec2 Board::GetLocalPositionByGridIndex(int x, int y) const {
    return {x - 3.5f, y - 3.5f};
}

void Board::ConfigureTypeCountCollection() {
    for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t)
        m_TypeCountDictionary[static_cast<GridElementType>(t)] = 0;
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (GridElement* cell = GetElement(x, y); cell && cell->typeData())
                ++m_TypeCountDictionary[cell->typeData()->type];
}

void Board::ResetAllElements() {
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (GridElement* cell = GetElement(x, y)) {
                cell->ClearData();
                cell->ResetRender();
                cell->breakingOrder = -1;
            }
    ConfigureTypeCountCollection();
}

void Board::UnhighlightAllElements() {
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (GridElement* cell = GetElement(x, y))
                cell->Unhighlight();
}

void Board::ResetBreakingOrderForAllElements() {
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (GridElement* cell = GetElement(x, y))
                cell->breakingOrder = -1;
}

bool Board::CheckIfAvailableForBlock(const Block& block) const {
    return CheckIfAvailableForOffsets(block.relativeGridCoordinates());
}

bool Board::CheckIfAvailableForOffsets(const std::vector<GridCoordinate>& offsets) const {
    auto filled = [this](int x, int y) {
        GridElement* cell = GetElement(x, y);
        return cell && cell->typeData();
    };
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y) {
            if (filled(x, y))
                continue;
            bool fits = true;
            for (const GridCoordinate& d : offsets) {
                int cx = x + d.x;
                int cy = y + d.y;
                if (cx < 0 || cx >= GRID_SIZE || cy < 0 || cy >= GRID_SIZE || filled(cx, cy)) {
                    fits = false;
                    break;
                }
            }
            if (fits)
                return true;
        }
    return false;
}

// One row walk (row = true) or column walk through the landing cell `e`, then the line's
// highlight when it is full, then its cleanup.
void Board::WalkLine(GridElement& e, bool row, const GridElementTypeData* data) {
    const int ex = e.coordinate().x;
    const int ey = e.coordinate().y;
    const int along = row ? ex : ey;
    auto cellAt = [&](int i) { return row ? GetElement(i, ey) : GetElement(ex, i); };

    bool full = true;
    for (int k = 0; k == 0 || along + k <= 7 || along - k >= 0; ++k) {
        m_CheckingNeighbourElements.clear();
        if (along - k >= 0)
            if (GridElement* n = cellAt(along - k))
                m_CheckingNeighbourElements.push_back(n);
        if (along + k <= 7)
            if (GridElement* n = cellAt(along + k))
                m_CheckingNeighbourElements.push_back(n);
        for (GridElement* n : m_CheckingNeighbourElements) {
            if (!n->typeData()) {
                if (n->brokenState() == BrokenElementState::MAIN_BROKEN_ELEMENT)
                    n->breakingOrder = 0;
                else
                    full = false;
            }
            if (n->breakingOrder < 0 || n->breakingOrder > k)
                n->breakingOrder = k;
        }
    }

    const std::pair<int, int> key = row ? std::pair{-1, ey} : std::pair{ex, -1};
    if (full && std::find(m_CheckingBrokenLines.begin(), m_CheckingBrokenLines.end(), key) ==
                    m_CheckingBrokenLines.end()) {
        m_CheckingBrokenLines.push_back(key);
        for (int i = 0; i < GRID_SIZE; ++i)
            if (GridElement* c = cellAt(i)) {
                c->Highlight(data);
                if (c->brokenState() == BrokenElementState::NONE)
                    c->SetBrokenState(BrokenElementState::RELATIVE_BROKEN_ELEMENT);
                m_CheckingBrokenElements.push_back(c);
            }
    }

    for (int i = 0; i < GRID_SIZE; ++i) {
        GridElement* c = cellAt(i);
        if (!c)
            continue;
        if (!full && c->state() != GridElementState::EMPTY_HIGHLIGHT &&
            c->brokenState() == BrokenElementState::NONE)
            c->breakingOrder = -1;
        if (c->brokenState() == BrokenElementState::RELATIVE_BROKEN_ELEMENT)
            c->SetBrokenState(BrokenElementState::NONE);
    }
}

const std::vector<GridElement*>&
Board::HandleBreakingElements(const std::vector<GridElement*>& checkingElements,
                              const GridElementTypeData* data, int32_t& brokenLineCount) {
    brokenLineCount = 0;
    m_CheckingBrokenElements.clear();
    m_CheckingBrokenLines.clear();
    for (GridElement* e : checkingElements)
        e->SetBrokenState(BrokenElementState::MAIN_BROKEN_ELEMENT);
    for (GridElement* e : checkingElements) {
        WalkLine(*e, true, data);
        WalkLine(*e, false, data);
    }

    // Each cell once, in order of first appearance.
    std::array<std::array<bool, GRID_SIZE>, GRID_SIZE> seen{};
    m_BrokenResult.clear();
    for (GridElement* c : m_CheckingBrokenElements) {
        bool& s =
            seen[static_cast<size_t>(c->coordinate().x)][static_cast<size_t>(c->coordinate().y)];
        if (!s) {
            s = true;
            m_BrokenResult.push_back(c);
        }
    }
    brokenLineCount = static_cast<int32_t>(m_CheckingBrokenLines.size());
    for (GridElement* e : checkingElements)
        e->SetBrokenState(BrokenElementState::NONE);
    return m_BrokenResult;
}

std::string Board::GetBoardData() const {
    return GetBoardData({}, GridElementType::Gray, {});
}

std::string Board::GetBoardData(const std::vector<GridCoordinate>& fill, GridElementType type,
                                const std::vector<GridCoordinate>& clear) const {
    auto listed = [](const std::vector<GridCoordinate>& list, int x, int y) {
        return std::any_of(list.begin(), list.end(),
                           [x, y](const GridCoordinate& c) { return c.x == x && c.y == y; });
    };
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y) {
            GridElement* cell = GetElement(x, y);
            if (!cell || listed(clear, x, y))
                continue;
            int32_t cellType = 0;
            if (cell->typeData())
                cellType = static_cast<int32_t>(cell->typeData()->type);
            else if (listed(fill, x, y))
                cellType = static_cast<int32_t>(type);
            else
                continue;
            nlohmann::ordered_json entry;
            entry["coordX"] = x;
            entry["coordY"] = y;
            entry["type"] = cellType;
            root["grid"].push_back(std::move(entry));
        }
    return root.dump();
}

void Board::SaveBoardData() const {
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, GetBoardData());
    PrefsUtils::Save();
}

void Board::LoadBoardData() {
    std::string text = PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, "");
    if (!text.empty()) {
        nlohmann::json root = engine::ParseOutsideJson(text);
        std::string error;
        if (root.is_discarded())
            Logger::e("Board: saved board is not JSON; starting with an empty board");
        else if (!ValidateSavedBoard(root, error))
            Logger::e("Board: saved board discarded (" + error + "); starting with an empty board");
        else
            LoadBoardDataByJsonNode(root);
    }
    ConfigureTypeCountCollection();
}

void Board::LoadBoardDataByJsonNode(const nlohmann::json& rootNode) {
    std::string error;
    if (!ValidateSavedBoard(rootNode, error)) {
        Logger::e("Board: board data discarded (" + error + ")");
        return;
    }
    auto grid = rootNode.find("grid");
    if (grid == rootNode.end())
        return;
    const GridElementTypeConfigures* records =
        GameManager::s_InstanceExists() ? GameManager::Instance()->gridElementTypeConfigures()
                                        : nullptr;
    for (const nlohmann::json& entry : *grid) {
        int type = SavedInt(entry, "type");
        int x = SavedInt(entry, "coordX");
        int y = SavedInt(entry, "coordY");
        const GridElementTypeData* record =
            records ? records->GetDataByType(static_cast<GridElementType>(type)) : nullptr;
        if (GridElement* cell = GetElement(x, y); cell && record)
            cell->FillWithData(record);
    }
}

void Board::HandleLose(Callback onComplete) {
    StartSequence(DoHandleLose(std::move(onComplete)));
}

engine::Sequence Board::DoHandleLose(Callback onComplete) {
    const GridElementTypeConfigures* records =
        GameManager::s_InstanceExists() ? GameManager::Instance()->gridElementTypeConfigures()
                                        : nullptr;
    const GridElementTypeData* grayRecord =
        records ? records->GetDataByType(GridElementType::Gray) : nullptr;
    engine::SpritePtr grey = grayRecord ? grayRecord->icon : nullptr;

    // Random column and row orders from the game's one random source, so a game replays
    // exactly from its seed: each index gets a random key and the indices are sorted by key.
    auto randomOrder = [] {
        std::array<std::pair<float, int>, GRID_SIZE> keyed{};
        for (int i = 0; i < GRID_SIZE; ++i)
            keyed[static_cast<size_t>(i)] = {engine::Random::Value01(), i};
        // A stable insertion sort: std::stable_sort would take a scratch buffer from the heap.
        for (size_t i = 1; i < keyed.size(); ++i)
            for (size_t j = i; j > 0 && keyed[j].first < keyed[j - 1].first; --j)
                std::swap(keyed[j], keyed[j - 1]);
        std::array<int, GRID_SIZE> order{};
        for (int i = 0; i < GRID_SIZE; ++i)
            order[static_cast<size_t>(i)] = keyed[static_cast<size_t>(i)].second;
        return order;
    };
    const std::array<int, GRID_SIZE> columns = randomOrder();
    const std::array<int, GRID_SIZE> rows = randomOrder();
    for (int c : columns)
        for (int r : rows) {
            GridElement* cell = GetElement(c, r);
            if (!cell || !cell->typeData())
                continue;
            cell->HandleLose(grey);
            co_await engine::WaitSeconds(0.05);
        }
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, "");
    PrefsUtils::Save();
    co_await engine::NextFrame{};
    if (onComplete)
        onComplete();
}

void Board::Replay(Callback onComplete) {
    StartSequence(DoReplay(std::move(onComplete)));
}

engine::Sequence Board::DoReplay(Callback onComplete) {
    for (int i = 0; i <= 14; ++i) {
        for (int x = 0; x <= i; ++x) {
            int y = i - x;
            if (x <= 7 && y <= 7)
                if (GridElement* cell = GetElement(x, y))
                    cell->AnimateClean();
        }
        SoundManager::Instance()->PlaySpin();
        co_await engine::WaitSeconds(0.1);
    }
    ConfigureTypeCountCollection();
    if (onComplete)
        onComplete();
}

} // namespace Orvo
