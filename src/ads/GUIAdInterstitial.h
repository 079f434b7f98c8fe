// The desktop stand-in's full-screen ad: a popup of the screen framework at the top layer
// that slides up over a shadow catching every pointer, shows a house ad with a call to
// action, and offers its close button (also the back key) only after a short delay.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/services/Ads.h"
#include "platform/tween/Tween.h"
#include "screenmgr/GUIBasePopup.h"

namespace engine {
class Button;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

class GUIAdInterstitial : public GUIBasePopup {
public:
    // Keeps the game at its full rate while the ad is up.
    static constexpr int FRAME_RATE = 60;

    // Set by the designer.
    engine::Ref<engine::GameObject> m_CloseButtonObject;
    engine::Ref<engine::GameObject> m_CountdownObject;
    engine::Ref<engine::ui::Text> m_CountdownText;
    engine::Ref<engine::Button> m_CloseButton;
    engine::Ref<engine::Button> m_CallToActionButton;
    engine::Ref<engine::ui::Text> m_HeadlineText;
    engine::Ref<engine::ui::Text> m_BodyText;
    engine::Ref<engine::ui::Text> m_CallToActionText;
    engine::Ref<engine::ui::Image> m_Backdrop;
    engine::Ref<engine::ui::Image> m_CallToActionImage;

    GUIAdInterstitial();

    // Puts the ad on screen; false when the popup has no screen manager to show it.
    [[nodiscard]] bool Open(const engine::InterstitialRequest& request);
    // Closes the ad of that request if it is the one up (or about to be).
    void CloseIfShowing(uint64_t id);
    // The close button, the call to action and the back key end here.
    void Close();
    void PressedCallToAction();
    void PressedBack();

    bool isOpen() const { return m_Open; }
    bool closeButtonShown() const { return m_CloseShown; }
    float elapsed() const { return m_Elapsed; }

    void Update() override;
    void OnShow() override;
    void OnAnimationInEnd() override;
    void OnAnimationOutEnd() override;

    // Puts the next house ad's texts up, as the next show does (one ad per show, in turn).
    void ApplyHouseAd();
    static constexpr int HOUSE_AD_COUNT = 3;

protected:
    void ReleaseFields() override;

private:
    void ShowCloseButton();

    engine::InterstitialRequest m_Request;
    bool m_Open = false;
    bool m_Opened = false;
    bool m_CloseRequested = false;
    bool m_CloseShown = false;
    float m_Elapsed = 0.0f;
    int m_ShownCountdown = -1;
    uint32_t m_Shows = 0;
    engine::TweenHandle m_ClosePop;
    engine::TweenHandle m_Pulse;
};
