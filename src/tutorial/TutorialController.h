// The first-game tutorial: its queue of steps read from the built-in step files, the dimming
// layer with the highlight frame over the step's target cells, and the pointing hand that
// shows the drag from the offered block to the frame again and again.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Timeline.h"
#include "tutorial/TutorialData.h"

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
class RectTransform;
namespace ui {
class Image;
}
} // namespace engine

namespace Orvo {

class TutorialController : public BaseBehaviour {
public:
    static constexpr const char* HAND_ANIMATION_TAG = "hand_animation_seq";
    static constexpr int STEP_COUNT = 3;
    // One pass of the hand: to the block, press, to the frame, let go, back to its rest.
    static constexpr float HAND_TO_BLOCK_SECONDS = 1.0f;
    static constexpr float HAND_PRESS_SECONDS = 0.5f;
    static constexpr float HAND_TO_FRAME_SECONDS = 1.5f;
    static constexpr float HAND_RELEASE_SECONDS = 0.5f;
    static constexpr float HAND_BACK_SECONDS = 2.0f;
    static constexpr float HAND_REST_SCALE = 1.2f;
    static constexpr float HAND_PRESS_SCALE = 1.1f;
    // The hand rests this far from the block (world units), below and to its right.
    static constexpr engine::Vec2 HAND_REST_OFFSET{1.0f, -1.0f};
    // The lit spot around the offered block, in world units.
    static constexpr engine::Vec2 BLOCK_SPOT_SIZE{2.4f, 1.9f};
    static constexpr float FADE_IN_SECONDS = 0.25f;

    const std::array<const char*, STEP_COUNT> TUTORIAL_FILE_NAME_LIST{
        "Board_Tutorial_1", "Board_Tutorial_2", "Board_Tutorial_3"};

    // Set by the designer: the overlay (dimming layer and highlight frame), the frame, the
    // hand. The rest are the overlay's own parts: the lit spot over the tray, the frame's
    // pulsing glow and the overlay's fading group.
    engine::Ref<engine::GameObject> m_TutorialLayout;
    engine::Ref<engine::GameObject> m_HighlightRectTrans;
    engine::Ref<engine::GameObject> m_HandRectTrans;
    engine::Ref<engine::GameObject> m_BlockSpotRectTrans;
    engine::Ref<engine::ui::Image> m_HighlightGlow;
    engine::Ref<engine::CanvasGroup> m_LayoutGroup;

    // Hides the overlay and the hand, then queues the steps unless the tutorial was shown.
    void Configure();
    // The next step, removed from the queue; none when the queue is empty. The step stays
    // valid until the next call.
    const TutorialData* GetTutorial();
    // The overlay with the frame centred on the world point, width x height canvas units.
    void Show(engine::Vec2 targetPos, float width, float height);
    // The looping hand from the block's world point to the frame; the frame must be placed.
    void ShowAnimation(engine::Vec2 blockPosition);
    void HideAnimation();
    void Hide();

    // 1 to STEP_COUNT while a handed-out step is current, 0 otherwise.
    int currentStep() const { return m_Current ? m_CurrentStep : 0; }
    // The overlay is up.
    bool isShown() const;
    size_t pendingSteps() const { return m_TutorialQueue.size(); }
    // The running hand sequence, or an inactive handle.
    engine::Timeline handSequence() const { return m_HandSequence; }

    // One step file read from its text resource; none, with one error line, when it is
    // missing, not JSON, of the wrong shape or without target positions.
    [[nodiscard]] static std::optional<TutorialData> LoadStep(std::string_view resourceName);
    // The same for a text already read; `name` only labels the error line.
    [[nodiscard]] static std::optional<TutorialData> ParseStep(std::string_view text,
                                                               std::string_view name);

protected:
    void ReleaseFields() override;

private:
    engine::RectTransform* Rect(const engine::Ref<engine::GameObject>& object) const;
    const engine::Canvas* FindCanvas() const;
    // A world point on the canvas the overlay is drawn on.
    engine::Vec2 WorldToCanvas(engine::Vec2 world) const;
    // Canvas units per world unit at the current camera and canvas.
    float CanvasUnitsPerWorldUnit() const;
    void RefreshSpotlight() const;

    std::deque<TutorialData> m_TutorialQueue;
    std::unique_ptr<TutorialData> m_Current;
    int m_CurrentStep = 0;
    int m_HandedOut = 0;
    engine::Timeline m_HandSequence;
};

} // namespace Orvo
