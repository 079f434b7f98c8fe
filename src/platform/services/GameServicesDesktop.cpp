/*
 * Keeps leaderboards in one JSON document, on disk or in memory when there is no data folder, and
 * answers sign-in and score reports after a delay. Initialize has to come before Activate and
 * Activate before Authenticate, and scores are accepted only once the delayed sign-in answer has
 * arrived. A report loads the whole document, changes one player's score and writes it back. The
 * leaderboard screen reads the same document, hands a shortened list to the overlay, and takes the
 * focus away from the world until that overlay closes.
 */
#include "platform/services/GameServicesDesktop.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/core/FileReplace.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/World.h"

namespace engine {
namespace {

nlohmann::json EmptyDocument() {
    return {{"leaderboards", nlohmann::json::object()}};
}

// A name fit for one line of a list: control characters dropped, the length bounded.
std::string CleanName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            continue;
        // The limit counts bytes, not characters, so the cut can fall inside a multi-byte
        // character; the trimming below deals with that.
        if (out.size() >= DesktopGameServices::MAX_PLAYER_NAME)
            break;
        out += c;
    }
    // Never end inside a multi-byte character.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
        out.pop_back();
    if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80))
        out.pop_back();
    // A name with nothing left, such as one made of control characters, gets a default, so no
    // score is stored under an empty key.
    return out.empty() ? std::string("Player") : out;
}

void Queue(bool hasFocus) {
    if (World* world = World::Current())
        world->QueueFocus(hasFocus);
}

// Runs `task` on the main thread after `seconds` of game time; at once without a world.
void Later(double seconds, MainThreadQueue::Task task) {
    if (World* world = World::Current())
        world->mainThread().PostDelayed(seconds, std::move(task));
    else
        task();
}

} // namespace

DesktopGameServices::DesktopGameServices(const std::filesystem::path& dataDir, bool signInSucceeds,
                                         std::string playerName)
    : m_Memory(EmptyDocument()), m_SignInSucceeds(signInSucceeds), m_Player(CleanName(playerName)) {
    // Without a folder m_Path stays empty, which Load and Store take as the sign to use m_Memory
    // instead of a file.
    if (!dataDir.empty())
        m_Path = dataDir / FILE_NAME;
}

bool DesktopGameServices::ParseSignIn(std::string_view text, bool& succeeds) {
    if (text == "succeed") {
        succeeds = true;
        return true;
    }
    if (text == "fail") {
        succeeds = false;
        return true;
    }
    // On unknown text `succeeds` keeps the value the caller gave it.
    return false;
}

std::string DesktopGameServices::LocalPlayerName() {
#if defined(__EMSCRIPTEN__)
    // A page has no user account (emscripten's USER is a placeholder): the default name.
    return CleanName("");
#else
    const char* user = std::getenv("USER");
    return CleanName(user ? user : "");
#endif
}

void DesktopGameServices::Initialize(const Configuration&) {
    m_Initialized = true;
}

void DesktopGameServices::SetDebugLogging(bool enabled) {
    m_DebugLogging = enabled;
}

void DesktopGameServices::Activate() {
    if (!m_Initialized) {
        Log::Error("Game services: activated before the client was initialised");
        return;
    }
    m_Activated = true;
    if (m_DebugLogging)
        Log::Debug("Game services: active, local player " + m_Player);
}

void DesktopGameServices::Authenticate(std::function<void(bool)> done) {
    bool outcome = m_SignInSucceeds;
    if (!m_Activated) {
        Log::Error("Game services: sign-in asked before the client was activated");
        outcome = false;
    }
    // The outcome is settled at the call, but m_SignedIn changes only when this task runs. It is
    // set before `done`, so the callback may report a score straight away. The task uses `this`,
    // so the object has to live until then.
    Later(SIGN_IN_SECONDS, [this, outcome, done = std::move(done)] {
        m_SignedIn = outcome;
        if (m_DebugLogging)
            Log::Debug(std::string("Game services: sign-in ") + (outcome ? "succeeded" : "failed"));
        if (done)
            done(outcome);
    });
}

void DesktopGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                      std::function<void(bool)> done) {
    bool outcome = false;
    if (!m_SignedIn)
        Log::Error("Game services: a score was reported with nobody signed in");
    else if (leaderboardId.empty())
        Log::Error("Game services: a score was reported to a leaderboard without identifier");
    else
        outcome = Store(leaderboardId, score);
    // The screen later opens on the board that last took a score; a failed report leaves the
    // choice alone.
    if (outcome)
        m_ShownBoard = leaderboardId;
    // The score is already stored by now; only the answer is delayed.
    Later(REPORT_SECONDS, [outcome, done = std::move(done)] {
        if (done)
            done(outcome);
    });
}

void DesktopGameServices::ShowLeaderboardUI() {
    if (m_ShowingUI)
        return;
    if (!m_SignedIn) {
        Log::Error("Game services: the leaderboard screen needs a signed-in player");
        return;
    }
    Overlay* screen = overlay();
    if (!screen) {
        Log::Error("Game services: there is no overlay to show the leaderboard in");
        return;
    }
    std::string board = m_ShownBoard;
    // With nothing reported in this run, the first board in the document is shown, which is the
    // first by key order because nlohmann::json keeps its keys sorted.
    if (board.empty()) {
        nlohmann::json doc;
        if (Load(doc) && !doc["leaderboards"].empty())
            board = doc["leaderboards"].begin().key();
    }
    std::vector<Entry> all = Scores(board);
    std::vector<Entry> rows;
    int playerRow = -1;
    for (const Entry& e : all) {
        const bool isPlayer = e.player == m_Player;
        // The local player is listed even below the top rows. If TOP_ROWS were 10 and the player
        // ranked 40th, the list would hold ranks 1 to 10 and then 40, with playerRow 10. A player
        // without a score leaves playerRow at -1 and the list at the top rows.
        if (static_cast<int>(rows.size()) < TOP_ROWS || isPlayer) {
            if (isPlayer)
                playerRow = static_cast<int>(rows.size());
            rows.push_back(e);
        }
        if (static_cast<int>(rows.size()) >= TOP_ROWS && playerRow >= 0)
            break;
    }
    // Each opening gets its own number, so a close callback kept from an earlier screen cannot
    // close this one.
    const uint64_t session = ++m_Session;
    m_ShowingUI = true;
    if (!screen->Open(rows, playerRow, [this, session] { Closed(session); })) {
        m_ShowingUI = false;
        Log::Error("Game services: the leaderboard overlay could not be opened");
        return;
    }
    Queue(false);
}

void DesktopGameServices::Closed(uint64_t session) {
    // A second call for the same screen also stops here, so the focus is not given back twice.
    if (session != m_Session || !m_ShowingUI)
        return;
    m_ShowingUI = false;
    Queue(true);
}

std::vector<GameServices::Entry> DesktopGameServices::Scores(const std::string& leaderboardId) {
    std::vector<Entry> out;
    nlohmann::json doc;
    // The result can be ignored: a failed Load leaves the empty document, and the list comes out
    // empty.
    Load(doc);
    const nlohmann::json& boards = doc["leaderboards"];
    auto board = boards.find(leaderboardId);
    if (board == boards.end() || !board->is_object())
        return out;
    for (const auto& [player, score] : board->items())
        if (score.is_number_integer())
            out.push_back({0, player, score.get<int64_t>()});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        // Equal scores are ordered by name, which keeps the list the same on each reading. They
        // still get separate ranks: two players with 50 points become 1 and 2.
        return a.score != b.score ? a.score > b.score : a.player < b.player;
    });
    for (size_t i = 0; i < out.size(); ++i)
        out[i].rank = static_cast<int>(i) + 1;
    return out;
}

// The return value says whether the document may be written back, not whether anything was found:
// a file that doesn't exist yet gives an empty document and true.
bool DesktopGameServices::Load(nlohmann::json& doc) {
    doc = EmptyDocument();
    if (m_Path.empty()) {
        doc = m_Memory;
        return true;
    }
    std::error_code missing;
    if (!std::filesystem::exists(m_Path, missing))
        return true;
    std::ifstream in(m_Path, std::ios::binary);
    if (!in) {
        Log::Error("Game services: cannot read " + m_Path.string());
        return false;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    nlohmann::json read = ParseOutsideJson(bytes.str());
    if (!read.is_discarded() && read.is_object() && read.contains("leaderboards") &&
        read["leaderboards"].is_object()) {
        doc = std::move(read);
        return true;
    }
    in.close();
    std::filesystem::path aside = m_Path;
    aside += ".bad";
    // Files set aside earlier are kept: if ".bad" exists the next one becomes ".bad-2", then
    // ".bad-3".
    for (int i = 2; std::filesystem::exists(aside) && i < 1000; ++i) {
        aside = m_Path;
        aside += ".bad-" + std::to_string(i);
    }
    std::error_code error;
    std::filesystem::rename(m_Path, aside, error);
    Log::Error(
        "Game services: " + m_Path.string() + " is unreadable; " +
        (error ? "could not move it aside: " + error.message() : "moved it to " + aside.string()) +
        "; starting with an empty leaderboard");
    // Writing over a file that could not be moved aside would lose it.
    return !error;
}

bool DesktopGameServices::Store(const std::string& leaderboardId, int64_t score) {
    nlohmann::json doc;
    if (!Load(doc))
        return false;
    nlohmann::json& board = doc["leaderboards"][leaderboardId];
    // Indexing a new board creates a null value, which has to become an object before find and
    // assignment by player name.
    if (!board.is_object())
        board = nlohmann::json::object();
    auto stored = board.find(m_Player);
    // Only a better score is written. With 900 stored, a report of 700 or 900 changes nothing and
    // still counts as a success, while 901 replaces it.
    if (stored != board.end() && stored->is_number_integer() && stored->get<int64_t>() >= score)
        return true;
    board[m_Player] = score;
    if (m_Path.empty()) {
        m_Memory = std::move(doc);
        return true;
    }
    // The `replace` handler substitutes bytes that are not valid UTF-8; the default handler would
    // throw.
    const std::string error = ReplaceFile(
        m_Path, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (!error.empty()) {
        Log::Error("Game services: could not save the score: " + error);
        return false;
    }
    return true;
}

} // namespace engine
