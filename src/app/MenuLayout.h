// The play scene's menu bar (scores, pause button and the pause menu's round buttons), the
// rating popup and the quit popup: their layout, sprites and button wiring, and their part of
// the state document.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/SpriteLibrary.h"

class GUIRating;
class GUIQuit;

namespace engine {
class Transform;
class World;
} // namespace engine

namespace Orvo {
class MenuBar;
}

namespace Orvo::app {

// Builds the bar inside `menu`'s own UI object, which becomes the last child of `safeArea`;
// the score labels "Score" and "HighScore" found in `safeArea` move into the bar as its
// score groups. The two popups become the last children of `canvas`, so they are drawn over
// everything built before them. Fills every designer field of the three components.
void BuildMenuAndPopups(engine::World& world, engine::Transform& safeArea,
                        engine::Transform& canvas, Orvo::MenuBar& menu, GUIRating& rating,
                        GUIQuit& quit);

// The pictures of the bar's round buttons ("button_pause", "button_sound_on", …), drawn into
// the game's sprite library with its other pictures.
std::vector<engine::SpriteLibrary::Drawing> MenuButtonDrawings();

// Adds "soundOn", "openedUrls" and, into doc["screens"], "rating", "quit" and "pauseMenu".
void DescribeMenuAndPopups(nlohmann::json& doc);

} // namespace Orvo::app
