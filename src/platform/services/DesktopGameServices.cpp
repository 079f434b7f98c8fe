/*
 * Plays a game services client for one local player, keeping scores in a JSON file or, without a
 * data folder, in memory. The calls build on each other: Initialize, Activate, then Authenticate,
 * and a score or the leaderboard screen needs a completed sign-in. Each read of the scores goes
 * through Load, which sets a damaged file aside, and Store writes the whole document back when a
 * score improves. Answers to callers are delayed in game time, and opening or closing the overlay
 * queues a focus change on the current world.
 */
#include "platform/services/DesktopGameServices.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/FileAccess.h"
#include "platform/core/FileReplace.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/World.h"

namespace engine {
namespace {

// The length of the UTF-8 character at `at`, or 0 when the bytes there are not one; `valid`
// is how many of them belong to a well-formed start, so a broken character is replaced once.
std::size_t Utf8Length(std::string_view text, std::size_t at, std::size_t& valid) {
    // Plain char may be signed, and then bytes from 0x80 up would compare as negative numbers.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    valid = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The allowed range of the second byte, which some lead bytes narrow below; later bytes use
    // 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would encode a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size())
            return 0;
        const unsigned char c = byte(at + i);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
            return 0;
        // For E2 82 followed by the letter A, this reaches 2 before the letter fails the range
        // check, so the caller replaces two bytes with one mark and resumes at the letter.
        valid = i + 1;
    }
    return length;
}

// Reads leaderboard.json without building a tree: {"leaderboards": {BOARD: {PLAYER: SCORE}}}.
// Members of any other shape are left out; a player named twice keeps the better score.
class BoardsReader final : public nlohmann::json::json_sax_t {
public:
    DesktopGameServices::Boards boards;
    bool rootIsObject = false;
    bool hasBoards = false;

    // Returning true tells the parser to go on, so values of other types are skipped and do not
    // fail the file.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t value) override { return Score(value); }
    bool number_unsigned(number_unsigned_t value) override {
        // A number above INT64_MAX would not fit the signed score, so that entry is skipped.
        if (value <= static_cast<number_unsigned_t>(INT64_MAX))
            return Score(static_cast<int64_t>(value));
        return true;
    }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        // Depth 1 is the root, 2 the leaderboards object and 3 one board; the names kept by key()
        // decide which objects count.
        ++m_Depth;
        if (m_Depth == 1)
            rootIsObject = true;
        else if (m_Depth == 2 && m_Member == "leaderboards")
            m_InBoards = hasBoards = true;
        else if (m_Depth == 3 && m_InBoards)
            m_Board = &boards[m_BoardId];
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override {
        // Arrays count as levels too, so in {"leaderboards": {"b": {"p": [7]}}} the 7 sits at
        // depth 4 and is not taken as a score.
        ++m_Depth;
        return true;
    }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (m_Depth == 1)
            m_Member = name;
        else if (m_Depth == 2 && m_InBoards)
            m_BoardId = name;
        else if (m_Depth == 3 && m_Board)
            m_Player = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
        // Stops the parse, which makes ParseFile return nothing.
        return false;
    }

private:
    bool Score(int64_t score) {
        if (m_Depth != 3 || !m_Board)
            return true;
        // emplace leaves an existing entry alone, so a repeated player reaches the comparison: 9
        // and then 5 stays 9.
        auto [it, added] = m_Board->emplace(m_Player, score);
        if (!added)
            it->second = std::max(it->second, score);
        return true;
    }
    bool Close() {
        // Tested before the decrement, so m_Depth is still the level being closed. Clearing the
        // pointer keeps later members from landing in a finished board.
        if (m_Depth == 3)
            m_Board = nullptr;
        else if (m_Depth == 2)
            m_InBoards = false;
        --m_Depth;
        return true;
    }

    int m_Depth = 0;
    bool m_InBoards = false;
    std::string m_Member;
    std::string m_BoardId;
    std::string m_Player;
    // Points into boards while a board object is open; adding to a std::map does not move its
    // existing elements.
    std::map<std::string, int64_t>* m_Board = nullptr;
};

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Queue(bool hasFocus) {
    // Without a current world the focus change is dropped.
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

std::string DesktopGameServices::CleanName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t valid = 1;
        const std::size_t length = Utf8Length(name, i, valid);
        const unsigned char c = static_cast<unsigned char>(name[i]);
        std::string_view piece = length ? name.substr(i, length) : std::string_view("\xEF\xBF\xBD");
        // Moves past the whole character, or past the well-formed start of a broken one, so the
        // loop advances by at least one byte.
        i += length ? length : valid;
        if (length == 1 && (c < 0x20 || c == 0x7f))
            continue;
        // Never end inside a character.
        if (out.size() + piece.size() > MAX_PLAYER_NAME)
            break;
        // Only whole pieces get here: with 30 bytes held, a three-byte character would make 33,
        // over the limit of 32, and the name ends at 30.
        out += piece;
    }
    // Covers an empty name and one made up of control characters alone.
    return out.empty() ? std::string("Player") : out;
}

std::optional<DesktopGameServices::Boards> DesktopGameServices::ParseFile(const std::string& text) {
    if (!JsonDepthWithin(text))
        return std::nullopt;
    BoardsReader reader;
    // Valid JSON is not enough: {} gives nothing, while {"leaderboards": {}} gives an empty set of
    // boards. Load moves the file aside in the first case and accepts it in the second.
    if (!nlohmann::json::sax_parse(text, &reader) || !reader.rootIsObject || !reader.hasBoards)
        return std::nullopt;
    return std::move(reader.boards);
}

DesktopGameServices::DesktopGameServices(const std::filesystem::path& dataDir, bool signInSucceeds,
                                         std::string playerName)
    : m_SignInSucceeds(signInSucceeds), m_Player(CleanName(playerName)) {
    // An empty m_Path is what tells Load and Store to work in memory.
    if (!dataDir.empty())
        m_Path = dataDir / FILE_NAME;
}

Result<bool> DesktopGameServices::ParseSignIn(std::string_view text) {
    if (text == "succeed")
        return true;
    if (text == "fail")
        return false;
    return Status::Failed("\"sign_in\" must be \"succeed\" or \"fail\"");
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
    // The request is still answered after the usual delay, but with false.
    if (!m_Activated) {
        Log::Error("Game services: sign-in asked before the client was activated");
        outcome = false;
    }
    Later(SIGN_IN_SECONDS, [this, outcome, done = std::move(done)] {
        // Changes only when the answer arrives, so a score reported during the delay of a first
        // sign-in is refused. A later failed attempt also clears an earlier success.
        m_SignedIn = outcome;
        if (m_DebugLogging)
            Log::Debug(std::string("Game services: sign-in ") + (outcome ? "succeeded" : "failed"));
        if (done)
            done(outcome);
    });
}

void DesktopGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                      std::function<void(bool)> done) {
    // The score is stored during this call; only the answer waits for REPORT_SECONDS.
    bool outcome = false;
    if (!m_SignedIn)
        Log::Error("Game services: a score was reported with nobody signed in");
    else if (leaderboardId.empty())
        Log::Error("Game services: a score was reported to a leaderboard without identifier");
    else
        outcome = Store(leaderboardId, score);
    // Store also succeeds for a score that does not beat the old one, so such a report still
    // selects the board to show.
    if (outcome)
        m_ShownBoard = leaderboardId;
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
    // With no successful report so far, the first stored board in identifier order is shown.
    if (board.empty()) {
        Boards boards;
        if (Load(boards) && !boards.empty())
            board = boards.begin()->first;
    }
    std::vector<Entry> all = Scores(board);
    std::vector<Entry> rows;
    int playerRow = -1;
    // Takes the top ten, then searches on for the player. A player ranked 14 becomes an eleventh
    // row with playerRow 10; one ranked 3 gets playerRow 2 and the loop ends at ten rows.
    for (const Entry& e : all) {
        const bool isPlayer = e.player == m_Player;
        if (static_cast<int>(rows.size()) < TOP_ROWS || isPlayer) {
            if (isPlayer)
                playerRow = static_cast<int>(rows.size());
            rows.push_back(e);
        }
        if (static_cast<int>(rows.size()) >= TOP_ROWS && playerRow >= 0)
            break;
    }
    // The close callback carries this number, so one left from an earlier screen cannot close a
    // newer one.
    const uint64_t session = ++m_Session;
    m_ShowingUI = true;
    if (!screen->Open(rows, playerRow, [this, session] { Closed(session); })) {
        // Put back so that a later call can try again.
        m_ShowingUI = false;
        Log::Error("Game services: the leaderboard overlay could not be opened");
        return;
    }
    Queue(false);
}

void DesktopGameServices::Closed(uint64_t session) {
    // Ignores a repeated or outdated close, so focus is not given back twice for one screen.
    if (session != m_Session || !m_ShowingUI)
        return;
    m_ShowingUI = false;
    Queue(true);
}

std::vector<GameServices::Entry> DesktopGameServices::Scores(const std::string& leaderboardId) {
    std::vector<Entry> out;
    Boards boards;
    if (!Load(boards))
        return out;
    // find is used because operator[] would add an empty board for an unknown identifier.
    const auto board = boards.find(leaderboardId);
    if (board == boards.end())
        return out;
    for (const auto& [player, score] : board->second)
        out.push_back({0, player, score});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        // Player names are unique within a board, so the name settles each tie and the order is
        // repeatable.
        return a.score != b.score ? a.score > b.score : a.player < b.player;
    });
    // Ranks follow position, so equal scores still get different ones: 90, 90 and 70 rank 1, 2 and
    // 3.
    for (size_t i = 0; i < out.size(); ++i)
        out[i].rank = static_cast<int>(i) + 1;
    return out;
}

bool DesktopGameServices::Load(Boards& boards) {
    boards.clear();
    if (m_Path.empty()) {
        // A copy, so Store can change its boards without touching m_Memory until it moves them
        // back.
        boards = m_Memory;
        return true;
    }
    const FileRead read = ReadFileBounded(m_Path, MAX_FILE_BYTES);
    // No file yet counts as an empty leaderboard, which lets the first Store create it.
    if (read.state == FileState::Missing)
        return true;
    if (read.state == FileState::Refused) {
        Log::Error("Game services: cannot read " + ReadProblem(m_Path, read) +
                   "; the score is not kept and the file is left alone");
        return false;
    }
    // A regular file that does not parse falls through and is moved aside, as one that is too
    // large is.
    if (read.state == FileState::Regular) {
        if (std::optional<Boards> parsed = ParseFile(read.bytes)) {
            boards = std::move(*parsed);
            return true;
        }
    }
    const std::string why = read.state == FileState::TooLarge ? read.why : "not a leaderboard";
    const Result<std::filesystem::path> aside = MoveAside(m_Path, UnixSeconds());
    Log::Error("Game services: " + m_Path.string() + " is unreadable (" + why + "); " +
               (aside ? "moved it to " + aside->string() + "; starting with an empty leaderboard"
                      : aside.error() + "; the score is not kept"));
    // Writing over a file that could not be moved aside would lose it.
    return aside.ok();
}

bool DesktopGameServices::Store(const std::string& leaderboardId, int64_t score) {
    Boards boards;
    if (!Load(boards))
        return false;
    std::map<std::string, int64_t>& board = boards[leaderboardId];
    const auto stored = board.find(m_Player);
    // An equal or lower score counts as success without a write: with 120 stored, reporting 100
    // returns true and leaves the file as it is.
    if (stored != board.end() && stored->second >= score)
        return true;
    board[m_Player] = score;
    if (m_Path.empty()) {
        m_Memory = std::move(boards);
        return true;
    }
    // The document is rebuilt from the boards alone, so anything else that BoardsReader skipped in
    // the old file is gone after this save.
    nlohmann::json doc = {{"leaderboards", nlohmann::json::object()}};
    for (const auto& [id, players] : boards)
        doc["leaderboards"][id] = players;
    // Leaderboard identifiers are not cleaned as player names are, so the replace handler keeps a
    // malformed one from making dump throw.
    const Status saved = ReplaceFile(
        m_Path, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (!saved) {
        Log::Error("Game services: could not save the score: " + saved.error());
        return false;
    }
    return true;
}

} // namespace engine
