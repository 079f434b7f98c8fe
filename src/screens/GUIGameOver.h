// The game-over screen after a lost game: a title, the lost game's score and the high score,
// replay, rate, leaderboard and the privacy policy, and two cross-promotion tiles when both
// icons have arrived. While it is shown the back key opens and closes the quit popup.
#pragma once

#include <functional>
#include <vector>

#include "foundation/BaseBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/seq/Sequence.h"
#include "platform/tween/Ease.h"
#include "remoteconfig/GameAdsRemoteData.h"

class GUIMovementItem;
class GUIQuit;

namespace engine::ui {
class RawImage;
class Text;
} // namespace engine::ui

class GUIGameOver : public BaseBehaviour {
public:
    // Set by the designer.
    engine::Ref<engine::GameObject> m_Container;
    engine::Ref<GUIMovementItem> m_TitleTrans;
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
    engine::Ref<GUIQuit> m_QuitPopup;

    // Shows the screen; `onComplete` (may be none) runs when the show timeline has ended.
    void Show(std::function<void()> onComplete);
    // Hides the screen; `onComplete` (may be none) runs once it is hidden.
    void Hide(std::function<void()> onComplete);
    bool isShowing() const;
    bool animating() const { return m_Animating; }
    bool TakesPresses() const;
    bool tilesShown() const { return m_TilesShown; }

    // The back key toggles the quit popup while the screen is shown.
    void Update() override;

    // Button handlers.
    void Replay();
    void OpenLeaderboard();
    void OpenRating();
    void OpenPolicy();
    void OpenAds1();
    void OpenAds2();

protected:
    void ReleaseFields() override;

private:
    engine::Sequence DoOpenRating();
    void SetUpTiles();

    bool m_Animating = false;
    bool m_Hiding = false;
    bool m_TilesShown = false;
    // The tiles shown, kept so that their icons live as long as the screen draws them.
    Orvo::GameAdsRemoteData m_ShownAds1;
    Orvo::GameAdsRemoteData m_ShownAds2;
};
