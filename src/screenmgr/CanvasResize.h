// Fits the root canvas to the screen's shape when created: tall phones scale the UI by width,
// squarer screens by height, and the child named "SafeArea" is laid over the platform's safe
// area. A page's safe area changes as the phone turns, so both are fitted again whenever the
// screen's size or safe area changes.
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
    void Update() override;

    void Initialize();
    void ScaleCanvas();
    void ApplySafeArea();

private:
    engine::Canvas* m_canvas = nullptr;
    engine::RectTransform* m_rectTransform = nullptr;
    engine::RectTransform* m_safeAreaTransform = nullptr;
    float m_aspectRatio = 1.0f;
    int m_fittedChange = -1;
};

} // namespace ScreenMgr
