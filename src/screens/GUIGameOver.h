// The game-over screen: the lost game's score and the high score, replay, rate, leaderboard.
#pragma once

#include <functional>

#include "foundation/BaseBehaviour.h"

class GUIGameOver : public BaseBehaviour {
public:
    void Show(std::function<void()> onComplete);
    void Hide(std::function<void()> onComplete);
    bool isShowing() const { return m_Showing; }

private:
    bool m_Showing = false;
};
