// The overlay that covers the game while it starts, with a progress bar.
#pragma once

#include <functional>

#include "foundation/BaseBehaviour.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
} // namespace engine

class GUILoading : public BaseBehaviour {
public:
    // Set by the designer.
    engine::Ref<engine::GameObject> m_Container;
    engine::Ref<engine::ui::Image> m_ProgressImage;

    void Show();
    void Hide();
    // Fills the bar from where it is to progressPercentage / 100 over `duration` seconds.
    void UpdateProgress(float progressPercentage, float duration, std::function<void()> onComplete);
    bool isShown() const;

protected:
    void ReleaseFields() override;
};
