// The tutorial's user interface on the play scene's canvas: the dimming layer with its holes,
// the highlight frame over the step's target cells, the lit spot over the offered block and
// the pointing hand, wired into the tutorial controller.
#pragma once

namespace engine {
class Transform;
class World;
} // namespace engine

namespace Orvo {
class TutorialController;
}

namespace Orvo::app {

// Builds the layer as the last child of `canvas` (so it is drawn over what came before it)
// and fills the controller's designer fields. The layer starts hidden.
void BuildTutorialLayer(engine::World& world, engine::Transform& canvas,
                        Orvo::TutorialController& controller);

} // namespace Orvo::app
