// The home screen: the current score, resume, rate, leaderboard and policy.
#pragma once

#include <functional>

#include "foundation/BaseBehaviour.h"

class GUIHome : public BaseBehaviour {
public:
    void Show(std::function<void()> onComplete);
    bool isShowing() const { return m_Showing; }

private:
    bool m_Showing = false;
};
