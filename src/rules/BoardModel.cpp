#include "rules/BoardModel.h"

#include <algorithm>
#include <bit>

#include <nlohmann/json.hpp>

namespace Orvo::rules {

namespace {

// A cell's mark during one line pass: a landing cell, or a cell of a full line between its
// highlight and the cleanup of that line.
enum class Mark : uint8_t { NONE, MAIN, RELATIVE };

} // namespace

// The working lists of one pass: every cell of every full line as found (at most 16 lines of
// 8 cells), the keys of the lines found full, and the cells' marks.
struct BoardModel::Pass {
    std::array<GridCoordinate, 16 * GRID_SIZE> found{};
    size_t foundCount = 0;
    std::array<int, 2 * GRID_SIZE> lineKeys{}; // a row r is r, a column c is GRID_SIZE + c
    size_t lineCount = 0;
    std::array<Mark, CELL_COUNT> marks{};
};

BoardModel::BoardModel() {
    m_BreakingOrder.fill(-1);
    for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t)
        m_TypeCountDictionary[static_cast<GridElementType>(t)] = 0;
}

void BoardModel::Fill(int x, int y, GridElementType type) {
    if (!OnGrid(x, y))
        return;
    m_Filled |= Bit(x, y);
    m_Types[static_cast<size_t>(CellIndex(x, y))] = type;
}

void BoardModel::Clear(int x, int y) {
    if (!OnGrid(x, y))
        return;
    m_Filled &= ~Bit(x, y);
    m_Types[static_cast<size_t>(CellIndex(x, y))] = GridElementType::Gray;
}

bool BoardModel::operator==(const BoardModel& other) const {
    if (m_Filled != other.m_Filled || m_BreakingOrder != other.m_BreakingOrder ||
        m_TypeCountDictionary != other.m_TypeCountDictionary)
        return false;
    for (uint64_t cells = m_Filled; cells; cells &= cells - 1) {
        const size_t i = static_cast<size_t>(std::countr_zero(cells));
        if (m_Types[i] != other.m_Types[i])
            return false;
    }
    return true;
}

void BoardModel::ConfigureTypeCountCollection() {
    // Counted into an array first: a recount comes with every refill of a simulated game.
    std::array<int32_t, 8> counts{};
    for (uint64_t cells = m_Filled; cells; cells &= cells - 1) {
        const GridElementType type = m_Types[static_cast<size_t>(std::countr_zero(cells))];
        const int t = static_cast<int>(type);
        if (t >= 0 && t < static_cast<int>(counts.size()))
            ++counts[static_cast<size_t>(t)];
        else
            ++m_TypeCountDictionary[type];
    }
    // The colours in play start again from 0; another colour's count only grows (it gets an
    // entry once a cell of it is counted).
    for (int t = 0; t < static_cast<int>(counts.size()); ++t) {
        const GridElementType type = static_cast<GridElementType>(t);
        if (t >= FIRST_PLAY_TYPE && t <= LAST_PLAY_TYPE)
            m_TypeCountDictionary[type] = counts[static_cast<size_t>(t)];
        else if (counts[static_cast<size_t>(t)] > 0)
            m_TypeCountDictionary[type] += counts[static_cast<size_t>(t)];
    }
}

void BoardModel::ResetAllElements() {
    m_Filled = 0;
    m_Types.fill(GridElementType::Gray);
    ResetBreakingOrderForAllElements();
    ConfigureTypeCountCollection();
}

// One row walk (row = true) or column walk through the landing cell (ex, ey), then the line's
// cells when it is full, then its cleanup.
void BoardModel::WalkLine(int ex, int ey, bool row, uint64_t landing, uint64_t previewed,
                          Pass& pass) {
    const int along = row ? ex : ey;
    auto cellAt = [&](int i) { return row ? GridCoordinate{i, ey} : GridCoordinate{ex, i}; };
    auto order = [this](GridCoordinate c) -> int32_t& {
        return m_BreakingOrder[static_cast<size_t>(CellIndex(c.x, c.y))];
    };
    auto mark = [&pass](GridCoordinate c) -> Mark& {
        return pass.marks[static_cast<size_t>(CellIndex(c.x, c.y))];
    };

    bool full = true;
    for (int k = 0; k == 0 || along + k <= 7 || along - k >= 0; ++k) {
        // The one or two cells k steps away (the landing cell itself twice at k = 0).
        GridCoordinate neighbours[2];
        int n = 0;
        if (along - k >= 0)
            neighbours[n++] = cellAt(along - k);
        if (along + k <= 7)
            neighbours[n++] = cellAt(along + k);
        for (int i = 0; i < n; ++i) {
            const GridCoordinate c = neighbours[i];
            if (!IsFilled(c.x, c.y)) {
                if (landing & Bit(c.x, c.y))
                    order(c) = 0;
                else
                    full = false;
            }
            if (order(c) < 0 || order(c) > k)
                order(c) = k;
        }
    }

    const int key = row ? ey : GRID_SIZE + ex;
    const auto keysEnd = pass.lineKeys.begin() + static_cast<std::ptrdiff_t>(pass.lineCount);
    if (full && std::find(pass.lineKeys.begin(), keysEnd, key) == keysEnd) {
        pass.lineKeys[pass.lineCount++] = key;
        for (int i = 0; i < GRID_SIZE; ++i) {
            const GridCoordinate c = cellAt(i);
            if (mark(c) == Mark::NONE)
                mark(c) = Mark::RELATIVE;
            if (pass.foundCount < pass.found.size())
                pass.found[pass.foundCount++] = c;
        }
    }

    for (int i = 0; i < GRID_SIZE; ++i) {
        const GridCoordinate c = cellAt(i);
        if (!full && !(previewed & Bit(c.x, c.y)) && mark(c) == Mark::NONE)
            order(c) = -1;
        if (mark(c) == Mark::RELATIVE)
            mark(c) = Mark::NONE;
    }
}

int32_t BoardModel::HandleBreakingElements(std::span<const GridCoordinate> landing,
                                           uint64_t previewed, CellList& breaking) {
    breaking.clear();
    Pass pass;
    uint64_t landingMask = 0;
    for (const GridCoordinate& e : landing)
        if (OnGrid(e.x, e.y)) {
            landingMask |= Bit(e.x, e.y);
            pass.marks[static_cast<size_t>(CellIndex(e.x, e.y))] = Mark::MAIN;
        }
    for (const GridCoordinate& e : landing) {
        if (!OnGrid(e.x, e.y))
            continue;
        WalkLine(e.x, e.y, true, landingMask, previewed, pass);
        WalkLine(e.x, e.y, false, landingMask, previewed, pass);
    }
    // Each cell once, in order of first appearance.
    uint64_t seen = 0;
    for (size_t i = 0; i < pass.foundCount; ++i) {
        const GridCoordinate c = pass.found[i];
        if (!(seen & Bit(c.x, c.y))) {
            seen |= Bit(c.x, c.y);
            breaking.push_back(c);
        }
    }
    return static_cast<int32_t>(pass.lineCount);
}

std::string BoardModel::GetBoardData() const {
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y) {
            if (!IsFilled(x, y))
                continue;
            nlohmann::ordered_json entry;
            entry["coordX"] = x;
            entry["coordY"] = y;
            entry["type"] = static_cast<int32_t>(TypeAt(x, y));
            root["grid"].push_back(std::move(entry));
        }
    return root.dump();
}

} // namespace Orvo::rules
