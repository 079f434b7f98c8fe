#include "rules/Placement.h"

namespace Orvo::rules {

PlacementStep PlaceBlock(GameModel& game, int slot, std::span<const GridCoordinate> landing,
                         bool refill, RandomSource& random, Waves waves) {
    return PlaceBlock(game.board, game.tray, game.score, slot, landing, refill, random, waves);
}

PlacementStep PlaceBlock(BoardModel& board, TrayModel& tray, ScoreModel& score, int slot,
                         std::span<const GridCoordinate> landing, bool refill, RandomSource& random,
                         Waves waves) {
    PlacementStep step;
    if (slot < 0 || slot >= TrayModel::SLOT_COUNT || tray.slot(slot).empty() || landing.empty())
        return step;
    uint64_t landingMask = 0;
    for (const GridCoordinate& c : landing) {
        if (!OnGrid(c.x, c.y) || board.IsFilled(c.x, c.y) || (landingMask & Bit(c.x, c.y)))
            return step;
        landingMask |= Bit(c.x, c.y);
    }
    step.placed = true;
    step.slot = slot;
    step.type = tray.slot(slot).type;
    for (const GridCoordinate& c : landing)
        step.landing.push_back(c);

    // The lines are found before the cells fill, as the drop's preview found them; the
    // landing cells count as filled in them. A line is full when each of its cells is filled
    // or a landing cell; only lines through a landing cell can be.
    const uint64_t after = board.filled() | landingMask;
    uint64_t lines = 0;
    int32_t lineCount = 0;
    for (int i = 0; i < GRID_SIZE; ++i) {
        if ((landingMask & Row(i)) && (after & Row(i)) == Row(i)) {
            lines |= Row(i);
            ++lineCount;
        }
        if ((landingMask & Column(i)) && (after & Column(i)) == Column(i)) {
            lines |= Column(i);
            ++lineCount;
        }
    }
    step.brokenLines = lineCount;
    if (lineCount > 0 && waves == Waves::Find) {
        board.HandleBreakingElements(landing, landingMask, step.breaking);
    } else {
        for (int x = 0; x < GRID_SIZE; ++x)
            for (int y = 0; y < GRID_SIZE; ++y)
                if (lines & Bit(x, y))
                    step.breaking.push_back({x, y});
    }
    for (const GridCoordinate& c : landing)
        board.Fill(c.x, c.y, step.type);
    step.elementPoints = static_cast<int32_t>(landing.size());
    score.AddScore(step.elementPoints);

    // The last block of a tray brings three new ones before its lines break: the new draws
    // are balanced against a board that still holds them.
    step.refilled = tray.DespawnBlock(slot, refill, board, random);

    if (step.brokenLines > 0) {
        step.linePoints = ScoreModel::GetScoreByBrokenRowColCount(step.brokenLines);
        score.AddScore(step.linePoints);
    }
    // Waves: by breaking order, a stable insertion sort (the cells of one order keep the
    // order in which the lines were found).
    for (size_t i = 0; i < step.breaking.size(); ++i) {
        const GridCoordinate c = step.breaking[i];
        const int32_t order = board.breakingOrder(c.x, c.y);
        size_t j = i;
        for (; j > 0 && step.breakingOrders[j - 1] > order; --j) {
            step.breaking[j] = step.breaking[j - 1];
            step.breakingOrders[j] = step.breakingOrders[j - 1];
        }
        step.breaking[j] = c;
        step.breakingOrders[j] = order;
    }
    board.ClearCells(lines);
    board.ResetBreakingOrderForAllElements();

    step.anyFits = CheckAvailableSpaceForBlocks(board, tray);
    return step;
}

bool CheckAvailableSpaceForBlocks(const BoardModel& board, const TrayModel& tray,
                                  std::array<bool, TrayModel::SLOT_COUNT>* fits) {
    bool any = false;
    for (int i = 0; i < TrayModel::SLOT_COUNT; ++i) {
        const bool slotFits =
            !tray.slot(i).empty() && board.CheckIfAvailableForBlock(tray.SlotShape(i));
        if (fits)
            (*fits)[static_cast<size_t>(i)] = slotFits;
        any = any || slotFits;
    }
    return any;
}

} // namespace Orvo::rules
