// The reduce_motion build setting and the choice it makes: "system" follows the player's
// system (the desktop's animation setting in a window, prefers-reduced-motion in a page, never
// anything in a headless run, which repeats on every machine), "on" and "off" decide alone.
#pragma once

#include <optional>
#include <string>

namespace Orvo::app {

inline constexpr const char* SETTING_REDUCE_MOTION = "reduce_motion";

// Declares "reduce_motion".
void DeclareMotionSetting();

// The setting's decision: true for "on", false for "off", none for "system"; false with `error`
// for any other value.
[[nodiscard]] bool ParseMotionSetting(const std::string& value, std::optional<bool>& decided,
                                      std::string& error);

// Sets engine::Motion at start-up from the setting and, for "system" in a window, the desktop;
// a page follows the browser itself (app/PageSession.cpp). False with `error` for a bad value.
[[nodiscard]] bool ChooseMotion(bool headless, std::string& error);

} // namespace Orvo::app
