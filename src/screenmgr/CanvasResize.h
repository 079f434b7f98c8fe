// Fits the root canvas to the screen's shape once, when created: tall phones scale the UI by
// width, squarer screens by height, and the child named "SafeArea" is laid over the
// platform's safe area.
#pragma once

#include "platform/core/Component.h"

namespace engine {
class Canvas;
class RectTransform;
} // namespace engine

namespace ScreenMgr {

class CanvasResize : public engine::Behaviour {
public:
    void Awake() override { Initialize(); }

    void Initialize();
    void ScaleCanvas();
    void ApplySafeArea();

private:
    engine::Canvas* m_canvas = nullptr;
    engine::RectTransform* m_rectTransform = nullptr;
    engine::RectTransform* m_safeAreaTransform = nullptr;
    float m_aspectRatio = 1.0f;
};

} // namespace ScreenMgr
