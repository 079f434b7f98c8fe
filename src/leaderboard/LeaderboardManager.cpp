/*
 * Runs the leaderboard's waits as sequences on top of the game services client. ShowLeaderboard
 * starts a sequence that signs in if needed, posts the stored high score, waits for the answer and
 * then opens the client's screen. DoAuthenticate sets m_HasInitialized, which PostScore and the
 * opening both check, while m_Showing keeps two openings from overlapping. The client is looked up
 * at each use and may be null, which counts as a failed sign-in or post.
 */
#include "leaderboard/LeaderboardManager.h"

#include <memory>

#include "foundation/Consts.h"
#include "foundation/GameStatus.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/Settings.h"
#include "platform/seq/SeqWaits.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"

namespace Orvo {
namespace {

engine::GameServices* Client() {
    return engine::Services::Current().gameServices;
}

} // namespace

void DeclareLeaderboardSettings() {
    using engine::Settings;
    Settings::Declare(LeaderboardManager::SETTING_LEADERBOARD_ID,
                      LeaderboardManager::DEFAULT_LEADERBOARD_ID,
                      "the identifier of the high-score leaderboard at the game services");
    Settings::Declare(LeaderboardManager::SETTING_SIGN_IN, "succeed",
                      "how the desktop game services answer a sign-in: \"succeed\" or \"fail\"");
}

// Works without DeclareLeaderboardSettings having run: an undeclared identifier falls back to the
// default.
LeaderboardManager::LeaderboardManager() {
    m_LeaderboardId = engine::Settings::IsDeclared(SETTING_LEADERBOARD_ID)
                          ? engine::Settings::GetString(SETTING_LEADERBOARD_ID)
                          : std::string(DEFAULT_LEADERBOARD_ID);
}

void LeaderboardManager::MarkScreenType() {
    // Only a game manager that exists is marked; looking it up must not create one.
    if (GameStatus* game = GameStatus::Current())
        game->SetScreenType(ScreenType::LEADERBOARD);
}

void LeaderboardManager::Configure() {
    engine::GameServices* client = Client();
    if (!client) {
        Logger::e("Game services are not available");
        return;
    }
    client->Initialize(engine::GameServices::Configuration{});
    client->SetDebugLogging(true);
    client->Activate();
}

void LeaderboardManager::Authenticate(std::function<void(bool)> onCompleted) {
    MarkScreenType();
    StartSequence(DoAuthenticate(std::move(onCompleted)));
}

engine::Sequence LeaderboardManager::DoAuthenticate(std::function<void(bool)> onCompleted) {
    struct SignIn {
        bool authenticating = true;
        bool succeeded = false;
    };
    // Shared between the sequence and the callback, so an answer that comes after the sequence has
    // ended still writes to live memory.
    auto signIn = std::make_shared<SignIn>();
    auto answer = [signIn](bool success) {
        Logger::d(success ? "Authentication successful" : "Authentication failed");
        signIn->authenticating = false;
        signIn->succeeded = success;
    };
    // Without a client the answer is given on the spot, so the loop below ends without waiting a
    // frame.
    if (engine::GameServices* client = Client())
        client->Authenticate(answer);
    else
        answer(false);
    while (signIn->authenticating)
        co_await engine::NextFrame{};
    // The callback runs before m_HasInitialized takes the result. A callback must go by its
    // argument, as hasInitialized() still gives the earlier value here.
    if (onCompleted)
        onCompleted(signIn->succeeded);
    m_HasInitialized = signIn->succeeded;
}

void LeaderboardManager::ShowLeaderboard() {
    StartSequence(DoShowLeaderboard());
}

engine::Sequence LeaderboardManager::DoShowLeaderboard() {
    if (m_Showing)
        co_return;
    // Each way out below must clear this flag again; one that did not would block all later
    // openings.
    m_Showing = true;

    if (!m_HasInitialized) {
        MarkScreenType();
        co_await engine::WaitForCallback(
            [this](auto done) { Authenticate([done](bool) { done(); }); });
    }
    if (!m_HasInitialized) {
        m_Showing = false;
        co_return;
    }

    // The sign-in can span many frames in which the screen type may change, so it is marked again
    // after the wait.
    MarkScreenType();
    const int32_t highScore = PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0);
    // No stored score reads as 0, and then neither a post nor the screen follows.
    if (highScore < 1) {
        m_Showing = false;
        co_return;
    }

    // The outcome of the post is dropped: the screen opens even when the report failed.
    co_await engine::WaitForCallback(
        [this, highScore](auto done) { PostScore(highScore, [done](bool) { done(); }); });

    MarkScreenType();
    if (engine::GameServices* client = Client())
        client->ShowLeaderboardUI();
    m_Showing = false;
}

void LeaderboardManager::PostScore(int64_t score, std::function<void(bool)> onCompleted) {
    engine::GameServices* client = Client();
    if (!m_HasInitialized || !client) {
        if (onCompleted)
            onCompleted(false);
        return;
    }
    // The lambda copies the callback and does not capture this, so a late answer does not depend
    // on the manager still existing.
    client->ReportScore(score, m_LeaderboardId, [onCompleted](bool success) {
        Logger::d(success ? "Reported score successfully" : "Failed to report score");
        if (onCompleted)
            onCompleted(success);
    });
}

} // namespace Orvo
