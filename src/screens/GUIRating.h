// The rating popup: rate now, remind me later or no thanks. It remembers who opened it (the
// home screen, the game-over screen or play) and returns there when it closes; rating opens
// the store page of this app.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/BaseBehaviour.h"
#include "platform/seq/Sequence.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Timeline.h"
#include "screens/RatingTypes.h"

namespace engine {
class GameObject;
}

namespace Orvo {

inline constexpr const char* SETTING_PACKAGE_ID = "package_id";
inline constexpr const char* SETTING_PRIVACY_POLICY_URL = "privacy_policy_url";
inline constexpr const char* SETTING_OPEN_LINKS = "open_links";
inline constexpr const char* SETTING_STORE_URL = "store_url";
inline constexpr const char* DEFAULT_PACKAGE_ID = "com.tilvara.game";
// A reserved name that never resolves: a build that ships sets its real page.
inline constexpr const char* DEFAULT_PRIVACY_POLICY_URL = "https://tilvara.invalid/privacy";
inline constexpr const char* STORE_ADDRESS_PREFIX = "market://details?id=";

// Declares the build settings the screens read: the app's package identifier (the store
// page), the address the rate button opens, the privacy-policy address and whether addresses
// are handed to the desktop.
void DeclareScreenSettings();
// The app's package identifier: the "package_id" setting, its built-in value when empty.
std::string AppPackageId();
// What the rate button opens: the "store_url" setting, or when it is empty the app's store
// page, STORE_ADDRESS_PREFIX followed by the package identifier.
std::string StoreAddress();

} // namespace Orvo

class GUIRating : public BaseBehaviour {
public:
    using ShowBy = GUIRatingShowBy;
    using State = GUIPopupState;

    // Set by the designer.
    engine::Ref<engine::GameObject> m_ContainerRectTrans;
    std::vector<engine::Ref<engine::GameObject>> m_ButtonTransArray;
    engine::Ease m_OutBackEase = engine::Ease::OutBack;
    engine::Ease m_InBackEase = engine::Ease::InBack;

    // Where the panel waits below the screen, and the buttons' resting scale.
    static constexpr float HIDDEN_Y = -2000.0f;
    static constexpr float BUTTON_SCALE = 0.8f;

    // Remembers `showBy` and animates the popup in; `onComplete` (may be none) runs when the
    // animation has finished, just before the state becomes SHOWING.
    void Show(ShowBy showBy, std::function<void()> onComplete);
    void Hide(std::function<void()> onComplete);
    State state() const { return m_State; }
    // Sliding in or out, or closing (which ends with the screen it returns to).
    bool animating() const {
        return m_Timeline.IsActive() ||
               (m_CloseSequence != 0 && IsSequenceRunning(m_CloseSequence));
    }
    ShowBy showBy() const { return m_ShowBy; }
    // True from the moment the panel is activated until its hide has completed.
    bool isShown() const;

    // Button handlers.
    void Rate();
    void NoThankPressed();
    void RemindLaterPressed();

protected:
    void ReleaseFields() override;

private:
    // Hides, then shows again whoever opened the popup.
    void Close();
    engine::Sequence DoClose();

    ShowBy m_ShowBy = ShowBy::BY_GAME_OVER;
    State m_State = State::HIDING;
    engine::Timeline m_Timeline;
    engine::SequenceId m_CloseSequence = 0;
    // True (after the press's click) when a flow is under way and a button press must wait.
    bool IgnoredWhileUnderWay() const;
    // A button was pressed and the popup is on its way out: further presses are ignored.
    bool m_Closing = false;
};
