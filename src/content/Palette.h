// The colours the game's screens share, so a change of tone is made in one place.
#pragma once

#include "platform/core/Math.h"

namespace Orvo::app::palette {

inline const engine::Color NAVY = engine::Color::FromHex(0x1B1F3B);  // backgrounds, dark ink
inline const engine::Color CARD = engine::Color::FromHex(0x272C52);  // cards on the background
inline const engine::Color PANEL = engine::Color::FromHex(0x343B70); // popup panels
inline const engine::Color LABEL = engine::Color::FromHex(0xAEB6E0); // muted text
inline const engine::Color GOLD = engine::Color::FromHex(0xF6C531);  // titles, stars, badges
inline const engine::Color GREEN = engine::Color::FromHex(0x4CC466); // go-ahead buttons
inline const engine::Color BLUE = engine::Color::FromHex(0x34A6F4);  // secondary buttons
inline const engine::Color RED = engine::Color::FromHex(0xF2545B);   // warnings, outlines, leaving
inline const engine::Color SLATE = engine::Color::FromHex(0x4A5290); // buttons that hold back

} // namespace Orvo::app::palette
