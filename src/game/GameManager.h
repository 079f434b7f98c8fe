// The one controller of play: owns the game state, runs the start-up sequence and hosts the
// drag and placement, lose, replay and home, focus and back-key, and tutorial flows.
#pragma once

#include <cstdint>
#include <vector>

#include "board/GridElementType.h"
#include "foundation/Singleton.h"
#include "game/GameState.h"
#include "platform/core/Math.h"
#include "platform/seq/Sequence.h"
#include "screens/RatingTypes.h"

class GUILoading;
class GUIHome;
class GUIGameOver;
class GUIRating;

namespace engine {
class GameObject;
}

namespace Orvo {

class Board;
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
    const TutorialData* currentTutorialData() const { return m_CurrentTutorialData; }

    // Lifecycle and start-up.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void StartUp();
    engine::Sequence DoStartUp();
    void Playing() {}

    // Drag and placement.
    void SelectBlock(int index, engine::Vec3 worldPos);
    void MoveBlock(int index, engine::Vec3 worldPos);
    void HandleMovingBlock(class Block& block, engine::Vec3 worldPos);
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
    engine::Sequence ReplayTail();
    // The outcome of a running placement, written into the saved board and tray instead of
    // the half-applied state when focus is lost mid-placement.
    void SaveGameInProgress();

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
    // What a running placement will leave behind: saved instead of the half-applied state
    // when focus is lost before it ends, so the saved game never holds full lines that
    // cannot break or a placed block still in its slot.
    struct PendingPlacement {
        bool active = false;
        int slot = -1;
        bool despawned = false;
        GridElementType type = GridElementType::Gray;
        std::vector<GridCoordinate> landing;
        std::vector<GridCoordinate> breaking;
    };
    PendingPlacement m_Pending;
    bool m_EnabledOnce = false;
};

} // namespace Orvo
