// Sets the game camera's orthographic size from the screen's aspect once, when created, so
// the board and the tray fit on narrow and wide phones.
#pragma once

#include "foundation/BaseBehaviour.h"

namespace engine {
class Camera;
}

class MultipleResolutionCamera : public BaseBehaviour {
public:
    engine::Ref<engine::Camera> m_Camera;

    void Awake() override;
    static float OrthographicSizeFor(float aspect);

protected:
    void ReleaseFields() override { m_Camera.Reset(); }
};
