// A place in the UI's drawing order where the world's sprites and texts of a high sorting
// order are drawn instead of under the whole UI: what must stay above a UI layer (the piece
// under the finger over a dimming overlay) without rising above the UI drawn after it. Only
// while the element is drawn; otherwise the world draws whole, under the UI.
#pragma once

#include "platform/render/Graphic.h"

namespace engine::ui {

class WorldLayer : public Graphic {
public:
    // World items of this sorting order and above are drawn here.
    int fromSortingOrder = 30;

    WorldLayer() { raycastTarget = false; }
};

} // namespace engine::ui
