/*
 * Maps the game, task and screen states to fixed names, one string literal per enumerator, so the
 * returned pointers stay valid for the whole run and must not be freed.
 */
#include "game/GameState.h"

namespace Orvo {

const char* ToString(GameState state) {
    switch (state) {
    case GameState::StartUp:
        return "StartUp";
    case GameState::Playing:
        return "Playing";
    case GameState::Replaying:
        return "Replaying";
    case GameState::Lose:
        return "Lose";
    }
    // A value outside the listed cases ends here and reads as StartUp.
    return "StartUp";
}

const char* ToString(TaskState state) {
    return state == TaskState::Running ? "Running" : "Idle";
}

const char* ToString(ScreenType type) {
    switch (type) {
    case ScreenType::NORMAL:
        return "NORMAL";
    case ScreenType::SHOWING_ADS:
        return "SHOWING_ADS";
    case ScreenType::CLICKED_ADS:
        return "CLICKED_ADS";
    case ScreenType::RATING:
        return "RATING";
    case ScreenType::POLICY:
        return "POLICY";
    case ScreenType::LEADERBOARD:
        return "LEADERBOARD";
    }
    return "NORMAL";
}

} // namespace Orvo
