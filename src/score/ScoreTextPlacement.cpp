#include "score/ScoreTextPlacement.h"

#include <algorithm>
#include <cmath>

namespace Orvo {

ScoreTextPlacement ScoreTextPlacement::For(engine::Vec3 drop, engine::Vec3 boardCentre,
                                           bool withPraise) {
    // Board-relative heights between which the score may start: its box at the largest
    // scale below the top edge after the rise, above the bottom edge at the start.
    const float lowest = -BOARD_HALF + EDGE + SCORE_HALF_HEIGHT;
    const float highest = BOARD_HALF - EDGE - SCORE_RISE - SCORE_HALF_HEIGHT;
    const float dropX = drop.x - boardCentre.x;
    const float dropY = drop.y - boardCentre.y;

    ScoreTextPlacement out;
    const float x =
        std::clamp(dropX, -(BOARD_HALF - SCORE_HALF_WIDTH), BOARD_HALF - SCORE_HALF_WIDTH);
    float y = std::clamp(dropY, lowest, highest);
    float praiseY = BOARD_HALF - EDGE - PRAISE_ABOVE;
    if (withPraise) {
        // Praise in the upper band, the score below it; or in the lower band, the score
        // above it. The side that moves the score least from the block wins.
        const float upperPraise = BOARD_HALF - EDGE - PRAISE_ABOVE;
        const float belowUpper = std::clamp(
            dropY, lowest, upperPraise - PRAISE_BELOW - GAP - SCORE_RISE - SCORE_HALF_HEIGHT);
        const float lowerPraise = -BOARD_HALF + EDGE + PRAISE_BELOW;
        const float aboveLower =
            std::clamp(dropY, lowerPraise + PRAISE_ABOVE + GAP + SCORE_HALF_HEIGHT, highest);
        if (std::fabs(belowUpper - dropY) <= std::fabs(aboveLower - dropY)) {
            y = belowUpper;
            praiseY = upperPraise;
        } else {
            y = aboveLower;
            praiseY = lowerPraise;
        }
    }
    out.score = {boardCentre.x + x, boardCentre.y + y, drop.z};
    out.praise = {boardCentre.x, boardCentre.y + praiseY, boardCentre.z};
    return out;
}

} // namespace Orvo
