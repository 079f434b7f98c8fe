// The game manager's answers to the narrow interfaces that lower folders read (the services'
// status, the input's drag target, the screens' flow), so that none of them includes the
// game manager. Each call goes to the game manager of the loaded scene; with none, a call does
// nothing and a question gets the answer of a game that has not started.
#pragma once

#include "foundation/GameStatus.h"
#include "input/BlockDragTarget.h"
#include "screens/ScreenFlow.h"

namespace Orvo {

class GameManagerFacade final : public GameStatus, public BlockDragTarget, public ScreenFlow {
public:
    // Makes the one facade the answer of all three interfaces (the game manager does so when
    // it wakes).
    static void Provide();

    bool firebaseInitialized() const override;
    ScreenType screenType() const override;
    void SetScreenType(ScreenType type) override;
    void PreLoadAds() override;

    void SelectBlock(int index, engine::Vec3 worldPos) override;
    void MoveBlock(int index, engine::Vec3 worldPos) override;
    void UnselectBlock(int index, engine::Vec3 worldPos, bool hasCanceled) override;
    int draggedIndex() const override;

    ScoreController* scoreController() const override;
    int32_t losingScore() const override;
    GUIHome* guiHome() const override;
    GUIGameOver* guiGameOver() const override;
    void ShowBoard(float duration) override;
    void ShowRating(GUIRatingShowBy showBy) override;
    void Replay() override;
    void ReplayAfterGameOver() override;
    void ShowHome() override;
    bool boardHidden() const override;
    bool IgnorePressWhileUnderWay() override;
    bool HoldWhileUnderWay(HeldPress press) override;
};

} // namespace Orvo
