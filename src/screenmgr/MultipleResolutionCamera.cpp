#include "screenmgr/MultipleResolutionCamera.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

float MultipleResolutionCamera::OrthographicSizeFor(float a) {
    if (a >= 0.55f)
        return 8.02f;
    if (a >= 0.47f)
        return 9.3f;
    if (a >= 0.46f)
        return 9.61f;
    if (a >= 0.44f)
        return 9.85f;
    // Narrower still: keep the visible width of the 0.44 row (2 × 9.85 × 0.44 units), so the
    // board never runs off the sides. A fixed smaller size would crop it.
    constexpr float WIDTH_AT_044 = 2.0f * 9.85f * 0.44f;
    return a > 0.0f ? WIDTH_AT_044 / (2.0f * a) : 9.85f;
}

void MultipleResolutionCamera::Awake() {
    if (!m_Camera)
        m_Camera = gameObject().GetComponent<engine::Camera>();
    if (auto* camera = m_Camera.Get())
        camera->orthographicSize = OrthographicSizeFor(camera->aspect());
}
