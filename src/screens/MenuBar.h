// The in-game top bar with its pause menu: sound switch, replay, leaderboard and home.
#pragma once

#include "foundation/BaseBehaviour.h"

namespace Orvo {

class MenuBar : public BaseBehaviour {
public:
    void Configure() {}
    void Show(float duration);
    void Hide(float duration);
    void PressedPause() {}
};

} // namespace Orvo
