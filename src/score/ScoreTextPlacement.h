// Where the praise and the floating "+ N" of one placement stand over the board, so that the
// two never overlap and both stay inside the board for their whole animation. The praise
// takes the band of the board (upper or lower) that lets the score move least from the
// placed block; the score keeps to the other band.
#pragma once

#include "platform/core/Math.h"

namespace Orvo {

struct ScoreTextPlacement {
    engine::Vec3 score;  // where the floating score starts
    engine::Vec3 praise; // where the praise stands

    // Half the board's side, in world units (the board is 8 × 8 cells of 1).
    static constexpr float BOARD_HALF = 4.0f;
    // The praise at its largest (1.5 and the pop's overshoot), its word's shadow included:
    // how far it reaches below its position and its picture above it.
    static constexpr float PRAISE_BELOW = 1.05f;
    static constexpr float PRAISE_ABOVE = 2.35f;
    // The score at its largest (1.2), its shadow included: half its height and width; it
    // then rises 1.5.
    static constexpr float SCORE_HALF_HEIGHT = 0.85f;
    static constexpr float SCORE_HALF_WIDTH = 2.5f;
    static constexpr float SCORE_RISE = 1.5f;
    // Space kept between the two, and between either and the board's edge.
    static constexpr float GAP = 0.1f;
    static constexpr float EDGE = 0.05f;

    // `drop` is the placed block's world position, `boardCentre` the board's; `withPraise`
    // whether a praise shows with this score.
    static ScoreTextPlacement For(engine::Vec3 drop, engine::Vec3 boardCentre, bool withPraise);
};

} // namespace Orvo
