#include "content/ButtonNames.h"

#include <iterator>

#include "platform/text/Catalog.h"

namespace Orvo {
namespace {

struct Named {
    const char* object;
    const char* name;
};

// Translators: the names a screen reader says for the game's round picture buttons: play (the
// home screen: back to the game in progress), play again (the game-over screen), the
// leaderboard, rating the game, pause, the sound switch, start again (the pause menu), the
// home screen, and closing a full-screen ad; each a few words.
constexpr Named NAMES[] = {
    {"HomePlayButton", engine::TrLater("button name", "Play")},
    {"GameOverReplayButton", engine::TrLater("button name", "Play again")},
    {"HomeLeaderboardButton", engine::TrLater("button name", "Leaderboard")},
    {"GameOverLeaderboardButton", engine::TrLater("button name", "Leaderboard")},
    {"MenuLeaderboardButton", engine::TrLater("button name", "Leaderboard")},
    {"HomeRateButton", engine::TrLater("button name", "Rate the game")},
    {"GameOverRateButton", engine::TrLater("button name", "Rate the game")},
    {"MenuPauseButton", engine::TrLater("button name", "Pause")},
    {"MenuSoundButton", engine::TrLater("button name", "Sound")},
    {"MenuReplayButton", engine::TrLater("button name", "Start again")},
    {"MenuHomeButton", engine::TrLater("button name", "Home")},
    {"AdClose", engine::TrLater("button name", "Close the ad")},
};

} // namespace

std::string_view ButtonName(std::string_view objectName) {
    for (const Named& n : NAMES)
        if (objectName == n.object)
            return engine::TrView("button name", n.name);
    return {};
}

} // namespace Orvo
