// Lays its own rectangle over the platform's safe area exactly (no raise above a bottom
// inset, unlike the canvas's "SafeArea"), for UI that stands over the whole screen outside
// that child: a full-screen ad keeps its text and buttons clear of a notch and the system
// bars. Fitted when enabled, and again whenever the screen's size or safe area changes. Its
// parent must cover the whole screen.
#pragma once

#include "platform/core/Component.h"

namespace ScreenMgr {

class SafeAreaRect : public engine::Behaviour {
public:
    void OnEnable() override { Fit(); }
    void Update() override;

private:
    void Fit();

    int m_FittedChange = -1;
};

} // namespace ScreenMgr
