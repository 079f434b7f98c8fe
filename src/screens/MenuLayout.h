// The play scene's menu bar (scores, pause button and the pause menu's round buttons), the
// rating popup and the quit popup (MenuBar, GUIRating, GUIQuit): their layout and button
// wiring.
#pragma once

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

} // namespace Orvo::app
