// What the game screens ask of the game: the scores they show, the screens they return to,
// and the moves of play their buttons start (show the board, replay, go home, rate).
#pragma once

#include <cstdint>

#include "screens/RatingTypes.h"

class GUIHome;
class GUIGameOver;

namespace Orvo {

class ScoreController;

// Presses that would put another screen up, kept while a flow of play is under way and carried
// out once it settles, if the screen they were made on is still up: the menu's replay, home
// and leaderboard, the leaderboard of the home and game-over screens, and the back key in play.
enum class HeldPress {
    None,
    MenuReplay,
    MenuHome,
    MenuLeaderboard,
    HomeLeaderboard,
    GameOverLeaderboard,
    BackKey
};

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

    // Whether the board and tray are slid out of view (a screen covers them).
    virtual bool boardHidden() const = 0;
    // For a button whose press would start a flow of play: true, after the press's click,
    // when the press is to be ignored because another flow is still under way.
    virtual bool IgnorePressWhileUnderWay() = 0;
    // For a press that would put another screen up: true when a flow is under way, in which
    // case the press is kept (one slot, the last press wins) to be carried out when the flow
    // settles, and the caller does nothing more now.
    virtual bool HoldWhileUnderWay(HeldPress press) = 0;

    static ScreenFlow* Current() { return s_Current; }
    static void Provide(ScreenFlow* flow) { s_Current = flow; }

private:
    static inline ScreenFlow* s_Current = nullptr;
};

// The two questions the screens' buttons ask before they act; with no game running nothing is
// under way and the board is in view.
inline bool IgnoredWhileFlowUnderWay() {
    ScreenFlow* flow = ScreenFlow::Current();
    return flow && flow->IgnorePressWhileUnderWay();
}
inline bool HeldWhileFlowUnderWay(HeldPress press) {
    ScreenFlow* flow = ScreenFlow::Current();
    return flow && flow->HoldWhileUnderWay(press);
}
inline bool BoardHidden() {
    const ScreenFlow* flow = ScreenFlow::Current();
    return flow && flow->boardHidden();
}

} // namespace Orvo
