// The home screen over the hidden board: the current score and the high score, play, rate,
// leaderboard and the privacy policy, and two cross-promotion tiles when both icons have
// arrived. Panels slide between the two positions of their sliding items and buttons pop,
// one timeline per show or hide.
#pragma once

#include <functional>
#include <vector>

#include "foundation/BaseBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/seq/Sequence.h"
#include "platform/tween/Ease.h"
#include "remoteconfig/GameAdsRemoteData.h"

class GUIMovementItem;

namespace engine::ui {
class RawImage;
class Text;
} // namespace engine::ui

class GUIHome : public BaseBehaviour {
public:
    // Set by the designer.
    engine::Ref<engine::GameObject> m_Container;
    engine::Ref<GUIMovementItem> m_BackgroundTrans;
    engine::Ref<GUIMovementItem> m_HighscoreTrans;
    engine::Ref<engine::ui::Text> m_HighscoreText;
    engine::Ref<GUIMovementItem> m_CurrentScoreTrans;
    engine::Ref<engine::ui::Text> m_CurrentScoreText;
    engine::Ref<GUIMovementItem> m_PolicyMovement;
    engine::Ref<GUIMovementItem> m_PlayButtonMovement;
    engine::Ref<GUIMovementItem> m_LeaderboardButtonMovement;
    engine::Ref<GUIMovementItem> m_RatingButtonMovement;
    // The buttons that pop in, in pop-in order.
    std::vector<engine::Ref<engine::GameObject>> m_ButtonTransArray;
    engine::Ref<engine::GameObject> m_AdsGroup1;
    engine::Ref<engine::GameObject> m_AdsGroup2;
    engine::Ref<engine::ui::RawImage> m_AdsImage1;
    engine::Ref<engine::ui::RawImage> m_AdsImage2;
    engine::Ref<engine::ui::Text> m_AdsNameText1;
    engine::Ref<engine::ui::Text> m_AdsNameText2;
    engine::Ease m_OutBackEase = engine::Ease::OutBack;
    engine::Ease m_InBackEase = engine::Ease::InBack;

    // Shows the screen; `onComplete` (may be none) runs when the show timeline has ended.
    void Show(std::function<void()> onComplete);
    // Hides the screen; `onComplete` (may be none) runs once it is hidden.
    void Hide(std::function<void()> onComplete);
    bool isShowing() const;
    bool animating() const { return m_Animating; }
    // Whether the tiles were laid out in the last show.
    bool tilesShown() const { return m_TilesShown; }

    // Button handlers.
    void Resume();
    void OpenLeaderboard();
    void OpenRating();
    void OpenPolicy();
    void OpenAds1();
    void OpenAds2();

protected:
    void ReleaseFields() override;

private:
    engine::Sequence DoResume();
    engine::Sequence DoOpenRating();
    void SetUpTiles();

    bool m_Animating = false;
    bool m_TilesShown = false;
    // The tiles shown, kept so that their icons live as long as the screen draws them.
    Orvo::GameAdsRemoteData m_ShownAds1;
    Orvo::GameAdsRemoteData m_ShownAds2;
};
