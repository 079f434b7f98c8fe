// The one controller of play: owns the game state, runs the start-up sequence and hosts the
// drag and placement, lose, replay and home, focus and back-key, and tutorial flows.
#pragma once

#include <cstdint>
#include <vector>

#include "board/GridElementType.h"
#include "foundation/Singleton.h"
#include "game/GameState.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/seq/Sequence.h"
#include "rules/Placement.h"
#include "screens/RatingTypes.h"
#include "screens/ScreenFlow.h"

class GUILoading;
class GUIHome;
class GUIGameOver;
class GUIRating;

namespace engine {
class GameObject;
}

namespace Orvo {

class Board;
class Block;
class BlockSpawner;
class PlayerInput;
class TutorialController;
class ScoreController;
class MenuBar;
class GridElement;
struct TutorialData;
struct ScoreColorConfigures {};

class GameManager : public Singleton<GameManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.GameManager";

    // Set by the designer.
    engine::Ref<Board> m_Board;
    engine::Ref<BlockSpawner> m_Spawner;
    engine::Ref<PlayerInput> m_Input;
    engine::Ref<GUILoading> m_Loading;
    engine::Ref<TutorialController> m_Tutorial;
    engine::Ref<ScoreController> m_Score;
    engine::Ref<MenuBar> m_MenuBar;
    engine::Ref<GUIHome> m_Home;
    engine::Ref<GUIGameOver> m_GameOver;
    engine::Ref<GUIRating> m_Rating;
    engine::Ref<engine::GameObject> m_GridTrans;
    const GridElementTypeConfigures* m_GridElementTypeConfigures = nullptr;
    const ScoreColorConfigures* m_ScoreColorConfigures = nullptr;
    engine::Ref<engine::GameObject> m_EffectPlaneTransform;

    // Properties read by other parts of the game.
    Board* board() const { return m_Board.Get(); }
    BlockSpawner* spawner() const { return m_Spawner.Get(); }
    GUIGameOver* guiGameOver() const { return m_GameOver.Get(); }
    GUIHome* guiHome() const { return m_Home.Get(); }
    engine::GameObject* effectPlaneTransform() const { return m_EffectPlaneTransform.Get(); }
    const GridElementTypeConfigures* gridElementTypeConfigures() const {
        return m_GridElementTypeConfigures;
    }
    const ScoreColorConfigures* scoreColorConfigures() const { return m_ScoreColorConfigures; }
    ScoreController* scoreController() const { return m_Score.Get(); }
    TutorialController* tutorialController() const { return m_Tutorial.Get(); }
    int32_t losingScore = 0;
    ScreenType screenType() const { return m_ScreenType; }
    void SetScreenType(ScreenType type) { m_ScreenType = type; }
    int32_t placedBlockCount() const { return m_PlacedBlockCount; }
    bool firebaseInitialized() const { return m_FirebaseInitialized; }
    GameState state() const { return m_State; }
    TaskState taskState() const { return m_TaskState; }
    bool placingBlock() const { return m_PlacingBlock; }
    // The last placement as the model took it (what the running placement shows).
    const rules::PlacementStep& lastPlacement() const { return m_Placement; }
    const TutorialData* currentTutorialData() const { return m_CurrentTutorialData; }

    // One outcome at a time: true while a flow is under way (a placement with its tutorial
    // step change, the start-up, lose, replay, home or rating sequences, the board sliding or
    // hidden with no screen over it yet, one of the game's screens animating, or a vendor
    // screen such as an interstitial). A press that would put another screen up meanwhile
    // waits until the flow settles (HoldWhileUnderWay), the presses the screens ignore while
    // they animate are ignored, and a lost-focus ad due meanwhile waits too.
    bool FlowUnderWay() const;
    bool boardHidden() const { return m_BoardHidden; }
    // For a button whose press would start a flow: true (after the press's click) when the
    // press is to be ignored because a flow is under way.
    bool IgnorePressWhileUnderWay();
    // For a press that would put another screen up: true when a flow is under way; the press
    // is then kept (the last one wins) and carried out in the first frame in which nothing is
    // under way, if the screen it was made on is still up, and dropped otherwise. A press of
    // the leaderboard, which may come over any screen, is kept apart and never dropped: it
    // opens once nothing is under way and no popup is up.
    bool HoldWhileUnderWay(HeldPress press);

    // Lifecycle and start-up.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnKeyboardFocusLost() override;
    void StartUp();
    engine::Sequence DoStartUp();
    void Playing() {}

    // Drag and placement.
    void SelectBlock(int index, engine::Vec3 worldPos);
    void MoveBlock(int index, engine::Vec3 worldPos);
    void HandleMovingBlock(Block& block, engine::Vec3 worldPos);
    void UnselectBlock(int index, engine::Vec3 worldPos, bool hasCanceled);
    engine::Sequence DoPlaceBlock(int index);
    bool CheckAvailableSpaceForBlocks();
    void HighlightCheckingElements(const GridElementTypeData* typeData);
    void UnhighlightCheckingElements();
    void MoveBackAllBlocks();
    void MoveBackBlock(int index);

    // Lose, replay and home.
    void Lose();
    void LoseGame();
    engine::Sequence DoLoseGame();
    void Replay();
    engine::Sequence DoReplay();
    void ReplayAfterGameOver();
    engine::Sequence DoReplayAfterGameOver();
    void ShowHome();
    engine::Sequence DoShowHome();
    void HideBoard(float duration);
    void ShowBoard(float duration);
    void CleanBoard();
    void ShowRating(GUIRatingShowBy showBy);
    void ShowRatingInBoard();
    engine::Sequence DoShowRatingInBoard();

    // Focus, back key and services.
    void HandleEscapePressed();
    void HandleLoopForUserResting();
    void InitFirebase();
    void InitFacebook();
    void PreLoadAds();

    // Tutorial.
    void HandleTutorial();
    engine::Rect GetTutorialTargetUnitRect() const;
    float UnitToPixel(float unit) const;

protected:
    void ReleaseFields() override;

private:
    // Runs after every block has moved in a frame, so the held block's landing cells and
    // line preview are those of the block as it is drawn, not as it was before it moved.
    struct DropPreview final : engine::FrameSystem {
        GameManager* owner = nullptr;
        void OnFrameEnd() override;
    };
    // The landing cells, the line preview and whether a drop is possible, for the block
    // where it now is.
    void EvaluateDrop(Block& block);
    // Takes back the preview of a drag that ends without a placement: its landing cells and
    // the cells of the lines it would have completed.
    void ClearDragPreview();
    engine::Sequence ReplayTail(bool restartTutorial);
    // Counts a flow sequence as under way for as long as it runs (or until it is stopped).
    class FlowScope {
    public:
        explicit FlowScope(GameManager& gm);
        ~FlowScope();
        FlowScope(const FlowScope&) = delete;
        FlowScope& operator=(const FlowScope&) = delete;

    private:
        engine::Ref<GameManager> m_Owner;
    };
    // Once nothing is under way: the held press, the held leaderboard, then a lost-focus ad
    // that came due during the flow (unless an interstitial was up during it).
    void SettleFlow();
    void RunHeldPress(HeldPress press);
    // The rating or the quit popup is on screen.
    bool PopupUp() const;
    // The back key in play: the pause menu once the player has rated, the rating popup before.
    void BackKeyInPlay();
    // The board and the tray saved: the model's, which a placement under way has changed
    // already.
    void SaveGameInProgress();
    // The model takes the placement of the block of `index` on the landing cells at once.
    void ApplyPlacement(int index, bool refill);

    ScreenType m_ScreenType = ScreenType::NORMAL;
    std::vector<GridElement*> m_CheckingElements;
    std::vector<GridElement*> m_WillBreakElements;
    int32_t m_BrokenLines = 0;
    bool m_CanPlaceBlock = false;
    bool m_PlacingBlock = false;
    int32_t m_PlacedBlockCount = 0;
    const TutorialData* m_CurrentTutorialData = nullptr;
    float m_UserRestingTime = 0.0f;
    bool m_FirebaseInitialized = false;
    GameState m_State = GameState::StartUp;
    TaskState m_TaskState = TaskState::Idle;
    // The step the model took for the running placement, which its sequence shows; and the
    // slot whose block it still shows gliding onto the board (-1 once the block is gone).
    rules::PlacementStep m_Placement;
    int m_PlacingSlot = -1;
    // The tutorial's next step offers the blocks after the running placement.
    bool m_NextStepOffersBlock = false;
    bool m_EnabledOnce = false;
    DropPreview m_DropPreview;
    bool m_DropPreviewAdded = false;
    // The slot whose block a finger holds, or -1; whether the finger has moved since the
    // press; and where the preview last judged it.
    int m_DraggedIndex = -1;
    bool m_DraggedMoved = false;
    engine::Vec3 m_EvaluatedAt;
    engine::Vec3 m_EvaluatedScale;
    bool m_EvaluatedWhilePlacing = false;
    int m_RunningFlows = 0;
    float m_BoardSlideUntil = 0.0f;
    bool m_BoardHidden = false;
    HeldPress m_HeldPress = HeldPress::None;
    bool m_LeaderboardHeld = false;
    // How many reasons to be away are still out (an interstitial up and the window minimised
    // are two): the app is back only when the last of them returns.
    int m_FocusAway = 0;
    // The app left while the game was starting: that time away owes no lost-focus ad, also
    // when the start-up has ended by the time it returns.
    bool m_LeftDuringStartUp = false;
    // A return in the middle of a flow owes the lost-focus ad, shown once the flow settles,
    // unless an interstitial has been up during that flow (the lost game's, say).
    bool m_LostFocusAdDue = false;
    bool m_FlowHadAd = false;
};

} // namespace Orvo
