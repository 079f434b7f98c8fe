/*
 * Keeps a table of 64 cell pointers in step with one BoardModel. DoConfigure builds the cells and
 * gives each a pointer to that model, so filling or clearing a cell changes the model too; before
 * a cell is built, GetElement answers null and the loops here pass over it. For a preview, cells
 * go to the model as coordinates, and the coordinates it answers with come back as highlighted
 * cells. Saving takes the model's text, while loading fills through the cells. The grey-out and
 * the wave are sequences spread over many frames, with their callback at the end.
 */
#include "board/Board.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/SavedBoardReader.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/pool/Prefab.h"
#include "platform/seq/SeqWaits.h"
#include "sound/SoundManager.h"

namespace Orvo {

void Board::Awake() {
    m_BrokenResult.reserve(GRID_SIZE * GRID_SIZE);
}

void Board::ReleaseFields() {
    m_Container.Reset();
    m_GridElementPrefab = nullptr;
    for (auto& column : m_Grid)
        column.fill(nullptr);
    m_Model.ReleaseCounts();
    m_BrokenResult.clear();
}

void Board::Configure(Callback onComplete) {
    StartSequence(DoConfigure(std::move(onComplete)));
}

engine::Sequence Board::DoConfigure(Callback onComplete) {
    m_BoardBound = {-4, -4, 8, 8};
    // The model is replaced in place and before the loop, so the pointers handed to the cells
    // below refer to the fresh one.
    m_Model = rules::BoardModel();
    engine::Transform* container = m_Container ? &m_Container->transform() : &transform();
    // Cells are built one column per frame so that no frame of the start-up is long.
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            engine::GameObject* go = m_GridElementPrefab
                                         ? m_GridElementPrefab->Instantiate(world(), container)
                                         : nullptr;
            GridElement* cell = go ? go->GetComponent<GridElement>() : nullptr;
            // A failed cell leaves its slot as it was and the build goes on.
            if (!cell)
                continue;
            // Cell centres lie half a unit inside the 8-unit square: index 0 sits at -3.5 and
            // index 7 at 3.5.
            go->transform().localPosition = {x - 3.5f, y - 3.5f, 0.0f};
            // Must come before Configure, which clears the cell and resets its breaking order
            // through this pointer.
            cell->m_Model = &m_Model;
            cell->Configure({x, y});
            m_Grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = cell;
        }
        co_await engine::NextFrame{};
    }
    // Set after the last column's frame wait, so configured() stays false during a first build.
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
    // In container space a cell is one unit wide, so adding 4 and truncating gives its index:
    // local (3.2, -0.4) becomes (7.2, 3.6), cell (7, 3). The bounds test has to come first because
    // the cast rounds toward zero: -4.5 would give -0.5 and land in column 0.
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
    m_Model.ConfigureTypeCountCollection();
}

void Board::ResetAllElements() {
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (GridElement* cell = GetElement(x, y)) {
                // ClearData leaves the sprites alone, so ResetRender has to follow or the old icon
                // would stay visible.
                cell->ClearData();
                cell->ResetRender();
            }
    m_Model.ResetAllElements();
}

void Board::UnhighlightAllElements() {
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (GridElement* cell = GetElement(x, y))
                cell->Unhighlight();
}

void Board::ResetBreakingOrderForAllElements() {
    m_Model.ResetBreakingOrderForAllElements();
}

const std::vector<GridElement*>&
Board::HandleBreakingElements(const std::vector<GridElement*>& checkingElements,
                              const GridElementTypeData* data, int32_t& brokenLineCount) {
    // Cells that show a preview on an empty cell keep their orders through a line that is
    // not full.
    uint64_t previewed = 0;
    // Gathered before the highlighting below, which itself turns empty cells to EMPTY_HIGHLIGHT
    // and would add them to the mask.
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (const GridElement* cell = GetElement(x, y);
                cell && cell->state() == GridElementState::EMPTY_HIGHLIGHT)
                previewed |= rules::Bit(x, y);
    m_Landing.clear();
    // The entries are dereferenced unchecked: callers must pass no null cells.
    for (const GridElement* e : checkingElements)
        m_Landing.push_back(e->coordinate());
    brokenLineCount = m_Model.HandleBreakingElements(m_Landing.span(), previewed, m_Breaking);
    m_BrokenResult.clear();
    for (const GridCoordinate& c : m_Breaking)
        if (GridElement* cell = GetElement(c.x, c.y)) {
            cell->Highlight(data);
            m_BrokenResult.push_back(cell);
        }
    return m_BrokenResult;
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
        // A failed parse gives a discarded value, which is ruled out before the shape check.
        // Whichever branch is taken, the colour counts are rebuilt at the end.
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
    // Checked here as well because this method can be called directly. Such a caller must rebuild
    // the colour counts itself, and cells that the document does not name keep their content.
    if (!ValidateSavedBoard(rootNode, error)) {
        Logger::e("Board: board data discarded (" + error + ")");
        return;
    }
    auto grid = rootNode.find("grid");
    if (grid == rootNode.end())
        return;
    const GridElementTypeConfigures* records = m_GridElementTypeConfigures;
    for (const nlohmann::json& entry : *grid) {
        int type = SavedInt(entry, "type");
        int x = SavedInt(entry, "coordX");
        int y = SavedInt(entry, "coordY");
        // A type without a record of its own gets the fallback record from GetDataByType, and the
        // cell is then filled with that record's type, not the saved number.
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
    const GridElementTypeConfigures* records = m_GridElementTypeConfigures;
    const GridElementTypeData* grayRecord =
        records ? records->GetDataByType(GridElementType::Gray) : nullptr;
    engine::SpritePtr grey = grayRecord ? grayRecord->icon : nullptr;

    // Random column and row orders from the effects' stream of the one random source, so a
    // game replays exactly from its seed: each index gets a random key, sorted by key.
    auto randomOrder = [] {
        // With keys 0.7, 0.2 and 0.5 for indices 0, 1 and 2, the order starts out as 1, 2, 0.
        // Equal keys keep their index order, as the sort swaps on strictly smaller keys.
        std::array<std::pair<float, int>, GRID_SIZE> keyed{};
        for (int i = 0; i < GRID_SIZE; ++i)
            keyed[static_cast<size_t>(i)] = {engine::Random::Effects::Value01(), i};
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
    // Drawn after the columns from the same stream; exchanging the two lines would change what a
    // given seed shows. This one row order serves every column.
    const std::array<int, GRID_SIZE> rows = randomOrder();
    for (int c : columns)
        for (int r : rows) {
            GridElement* cell = GetElement(c, r);
            // Empty cells are skipped without a wait, so the length follows the filled cells: 40
            // of them take about 2 seconds.
            if (!cell || !cell->typeData())
                continue;
            cell->HandleLose(grey);
            co_await engine::WaitSeconds(0.05);
        }
    // Reached after the last cell's wait, so a sequence stopped midway leaves the saved board
    // untouched.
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
    // Each step is one diagonal, the cells with x + y = i, from corner (0, 0) to corner (7, 7) at
    // i = 14. For i = 9, x runs from 0 to 9, but the range test keeps x = 2 to 7, which gives six
    // cells.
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
    // Cells of the last diagonals are still emptying (their clean-up takes 0.3 s) and are
    // still counted.
    ConfigureTypeCountCollection();
    if (onComplete)
        onComplete();
}

} // namespace Orvo
