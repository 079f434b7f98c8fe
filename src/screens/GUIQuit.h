// The quit popup the back key toggles on the game-over screen: a panel slides in from the
// left over a darkening shadow; yes closes the app, no closes the popup.
#pragma once

#include <vector>

#include "foundation/BaseBehaviour.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Timeline.h"
#include "screens/RatingTypes.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
} // namespace engine

class GUIQuit : public BaseBehaviour {
public:
    // SHOWING once the show animation has finished, HIDING once the hide has.
    using State = GUIPopupState;

    static constexpr float HIDDEN_X = -1000.0f;
    static constexpr float SHADOW_ALPHA = 0.7f;
    static constexpr float BUTTON_SCALE = 0.75f;

    // Set by the designer.
    engine::Ref<engine::GameObject> m_ContainerRectTrans;
    engine::Ref<engine::ui::Image> m_ShadowImage;
    std::vector<engine::Ref<engine::GameObject>> m_ButtonTransArray;
    engine::Ease m_OutBackEase = engine::Ease::OutBack;
    engine::Ease m_InBackEase = engine::Ease::InBack;

    // Neither is guarded: a call during an animation starts that direction again.
    void Show();
    void Hide();
    State state() const { return m_State; }
    // Sliding in or out.
    bool animating() const { return m_Timeline.IsActive(); }
    // True from the moment the panel is activated until its hide has completed.
    bool isShown() const;

    // Button handlers: no closes the popup, yes closes the app.
    void Resume();
    void Quit();

protected:
    void ReleaseFields() override;

private:
    State m_State = State::HIDING;
    engine::Timeline m_Timeline;
};
