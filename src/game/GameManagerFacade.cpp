/*
 * Passes calls made through three narrow interfaces on to the current game manager. Provide
 * registers one static object for all three, and each method looks the manager up afresh through
 * Manager(), so the facade keeps no pointer that could go stale when a scene is replaced. Without
 * a manager, commands do nothing and queries return a neutral value.
 */
#include "game/GameManagerFacade.h"

#include "game/GameManager.h"

namespace Orvo {
namespace {

// The scene's game manager; never created here.
GameManager* Manager() {
    return GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
}

} // namespace

void GameManagerFacade::Provide() {
    // Built on the first call and kept until the program ends, so the registered pointers outlast
    // any game manager; a later call registers the same object again.
    static GameManagerFacade facade;
    GameStatus::Provide(&facade);
    BlockDragTarget::Provide(&facade);
    ScreenFlow::Provide(&facade);
}

bool GameManagerFacade::firebaseInitialized() const {
    const GameManager* gm = Manager();
    return gm && gm->firebaseInitialized();
}

ScreenType GameManagerFacade::screenType() const {
    const GameManager* gm = Manager();
    // NORMAL is also the value a new game manager starts with.
    return gm ? gm->screenType() : ScreenType::NORMAL;
}

void GameManagerFacade::SetScreenType(ScreenType type) {
    if (GameManager* gm = Manager())
        gm->SetScreenType(type);
}

void GameManagerFacade::PreLoadAds() {
    if (GameManager* gm = Manager())
        gm->PreLoadAds();
}

void GameManagerFacade::SelectBlock(int index, engine::Vec3 worldPos) {
    if (GameManager* gm = Manager())
        gm->SelectBlock(index, worldPos);
}

void GameManagerFacade::MoveBlock(int index, engine::Vec3 worldPos) {
    if (GameManager* gm = Manager())
        gm->MoveBlock(index, worldPos);
}

void GameManagerFacade::UnselectBlock(int index, engine::Vec3 worldPos, bool hasCanceled) {
    if (GameManager* gm = Manager())
        gm->UnselectBlock(index, worldPos, hasCanceled);
}

int GameManagerFacade::draggedIndex() const {
    const GameManager* gm = Manager();
    return gm ? gm->draggedIndex() : -1;
}

// Null when there is no manager or its reference is empty, so callers have to check; the same goes
// for the two screen getters below.
ScoreController* GameManagerFacade::scoreController() const {
    const GameManager* gm = Manager();
    return gm ? gm->scoreController() : nullptr;
}

int32_t GameManagerFacade::losingScore() const {
    const GameManager* gm = Manager();
    // DoLoseGame copies the score here before the replay resets the score controller.
    return gm ? gm->losingScore : 0;
}

GUIHome* GameManagerFacade::guiHome() const {
    const GameManager* gm = Manager();
    return gm ? gm->guiHome() : nullptr;
}

GUIGameOver* GameManagerFacade::guiGameOver() const {
    const GameManager* gm = Manager();
    return gm ? gm->guiGameOver() : nullptr;
}

void GameManagerFacade::ShowBoard(float duration) {
    if (GameManager* gm = Manager())
        gm->ShowBoard(duration);
}

void GameManagerFacade::ShowRating(GUIRatingShowBy showBy) {
    if (GameManager* gm = Manager())
        gm->ShowRating(showBy);
}

void GameManagerFacade::Replay() {
    // Acts only in play; during a flow the press is kept and carried out once the flow settles.
    if (GameManager* gm = Manager())
        gm->Replay();
}

void GameManagerFacade::ReplayAfterGameOver() {
    // Acts only on a lost game with no flow under way; unlike Replay, a call at another time is
    // dropped, not kept.
    if (GameManager* gm = Manager())
        gm->ReplayAfterGameOver();
}

void GameManagerFacade::ShowHome() {
    if (GameManager* gm = Manager())
        gm->ShowHome();
}

bool GameManagerFacade::boardHidden() const {
    const GameManager* gm = Manager();
    return gm && gm->boardHidden();
}

bool GameManagerFacade::IgnorePressWhileUnderWay() {
    GameManager* gm = Manager();
    // With no manager the answer is false, so the button goes on with its press.
    return gm && gm->IgnorePressWhileUnderWay();
}

bool GameManagerFacade::HoldWhileUnderWay(HeldPress press) {
    GameManager* gm = Manager();
    // True means the manager has kept the press, so the caller must not act on it as well.
    return gm && gm->HoldWhileUnderWay(press);
}

} // namespace Orvo
