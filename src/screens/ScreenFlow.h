// What the game screens ask of the game: the scores they show, the screens they return to,
// and the moves of play their buttons start (show the board, replay, go home, rate).
#pragma once

#include <cstdint>

#include "screens/RatingTypes.h"

class GUIHome;
class GUIGameOver;

namespace Orvo {

class ScoreController;

class ScreenFlow {
public:
    virtual ~ScreenFlow() = default;

    virtual ScoreController* scoreController() const = 0;
    // The score of the game just lost.
    virtual int32_t losingScore() const = 0;
    virtual GUIHome* guiHome() const = 0;
    virtual GUIGameOver* guiGameOver() const = 0;

    virtual void ShowBoard(float duration) = 0;
    virtual void ShowRating(GUIRatingShowBy showBy) = 0;
    virtual void Replay() = 0;
    virtual void ReplayAfterGameOver() = 0;
    virtual void ShowHome() = 0;

    static ScreenFlow* Current() { return s_Current; }
    static void Provide(ScreenFlow* flow) { s_Current = flow; }

private:
    static inline ScreenFlow* s_Current = nullptr;
};

} // namespace Orvo
