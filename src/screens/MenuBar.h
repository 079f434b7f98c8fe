// The in-game top bar: the score groups and a pause button at rest; pause opens a row of
// menu buttons in the bar (sound switch, replay, leaderboard, home) over a shadow. The bar
// slides up out of view while a screen covers the board.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/seq/Sequence.h"
#include "platform/tween/Tween.h"

class GUIMovementItem;

namespace engine {
class CanvasGroup;
class RectTransform;
namespace ui {
class Image;
}
} // namespace engine

namespace Orvo {

class MenuBar : public BaseBehaviour {
public:
    // HIDED: the pause menu is closed; SHOWED: open; DISABLE: entered by nothing, and a pause
    // press in it closes the menu.
    enum class State : int32_t { HIDED = 0, SHOWED = 1, DISABLE = 2 };

    // The bar's resting height on screens at most this wide for their height (tall phones).
    static constexpr float TALL_ASPECT = 0.53f;
    static constexpr float TALL_REST_Y = -165.0f;
    static constexpr float REST_Y = -105.0f;
    // Where the bar waits while the board is hidden.
    static constexpr float HIDDEN_Y = 500.0f;

    // Set by the designer.
    engine::Color m_TransparentColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::vector<engine::Ref<engine::CanvasGroup>> m_ScroreCanvasGroup;
    std::vector<engine::Ref<engine::ui::Image>> m_ButtonImages;
    engine::Ref<GUIMovementItem> m_ChildrenMovement;
    engine::Ref<engine::ui::Image> m_SoundImage;
    engine::Ref<engine::ui::Image> m_ShadowImage;
    float m_AnimationDuration = 0.3f;
    engine::SpritePtr m_SoundOnSprite;
    engine::SpritePtr m_SoundOffSprite;

    // The resting vertical anchored position for a camera of this aspect (width / height).
    static float RestingAnchoredY(float aspect);

    void Awake() override;
    void Configure();
    // Slides the bar to its resting place / out of view over `duration` seconds; an open menu
    // closes as the bar leaves.
    void Show(float duration);
    void Hide(float duration);
    void ShowButtons();
    void HideButtons();

    // Button handlers.
    void PressedPause();
    void SwitchSound();
    void Replay();
    void OpenLeaderboard();
    void OpenHome();

    State state() const { return m_State; }
    bool animatingButtons() const { return m_AnimatingButtons; }
    float originalAnchoredPositionY() const { return m_OriginalAnchoredPositionY; }
    engine::RectTransform* rectTrans() const { return m_RectTrans; }
    // True from the moment the menu starts opening until a close has finished.
    bool isMenuShown() const { return m_MenuShown; }

protected:
    void ReleaseFields() override;

private:
    engine::Sequence DoShowButtons();
    engine::Sequence DoHideButtons();
    // Stops the running open or close and its tweens, so the next one starts clean.
    void StopButtonAnimation();
    void TakeRect();

    engine::RectTransform* m_RectTrans = nullptr;
    State m_State = State::HIDED;
    bool m_AnimatingButtons = false;
    float m_OriginalAnchoredPositionY = REST_Y;
    bool m_MenuShown = false;
    engine::SequenceId m_ButtonSequence = 0;
    std::vector<engine::TweenHandle> m_ButtonTweens;
    engine::TweenHandle m_SlideTween;
};

} // namespace Orvo
