// The readers of outside data driven one input at a time, as the game feeds them: shared by
// the libFuzzer targets in fuzz/ and the regression cases in FuzzRegressionTests.cpp. Each
// harness runs its reader on the bytes and checks what the reader promises of its result; a
// broken promise comes back as the outcome's fault, which a fuzz target reports as a finding.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/SavedBoardReader.h"
#include "foundation/Consts.h"
#include "foundation/JsonRead.h"
#include "harness/Script.h"
#include "notifications/NotificationController.h"
#include "platform/core/Clock.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/pool/ObjectPool.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PrefsData.h"
#include "platform/res/Resources.h"
#include "platform/services/DesktopRemoteConfig.h"
#include "platform/services/FakeLocalNotifications.h"
#include "platform/services/Firebase.h"
#include "platform/text/Catalog.h"
#include "platform/text/PoFile.h"
#include "platform/text/TextLayout.h"
#include "remoteconfig/RemoteConfigure.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"
#include "tutorial/TutorialController.h"

namespace test {

// What one input did.
struct ReadOutcome {
    bool accepted = false; // the reader took the input (for the saved game: or found nothing)
    int errorLines = 0;    // log lines of the reader's own prefix
    std::string fault;     // the first promise the reader broke; empty when none

    // Keeps the first broken promise, since later failures often follow from it. A failed check
    // does not stop Run, so conditions further down must still be valid to evaluate after it; that
    // is why some are guarded, as in `held && Same(*held, ...)`.
    void Expect(bool kept, std::string_view promise) {
        if (!kept && fault.empty())
            fault = promise;
    }
};

// Log lines kept since the last ClearRecent that start with `prefix`.
inline int CountLines(std::string_view prefix) {
    // Counts only what was logged since the log was last cleared, so a harness clears it right
    // before the read and calls this right after, before anything else can log under the same
    // prefix.
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so a prefix quoted in the
    // middle of another message is not counted.
    for (const std::string& line : engine::Log::RecentLines())
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// A fresh folder under the system's temporary folder, removed with its owner.
class ScratchDir {
public:
    // mkdtemp replaces the six X's in place with a unique suffix, so it needs the string's own
    // writable buffer, and the finished name is read back out of `pattern`.
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tilvara-fuzz-XXXXXX").string();
        // Without the folder no input could be run at all, so the process stops here instead of
        // reporting a fault that no input caused.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_Path = pattern;
    }
    // The error_code overload reports a failed removal through its argument; the throwing one
    // could end the process from inside a destructor.
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    // A copy would be a second owner of the same folder, and the first one destroyed would delete
    // it under the other.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return m_Path; }

    static void Write(const std::filesystem::path& file, std::string_view bytes) {
        // Binary mode keeps the bytes exactly as given, and truncation keeps the tail of a longer
        // earlier input from surviving behind a shorter one.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives nullopt, which is different from an empty file's "".
    // Comparing the result with the input bytes is therefore false for a missing file, even when
    // the input is empty.
    static std::optional<std::string> Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_Path;
};

// "prefs_board_saved_data" through Board::LoadBoardData, on a board configured once.
class SavedBoardHarness {
public:
    SavedBoardHarness() : m_Fixture(m_World) {}

    // Works out the expected verdict separately from the board: the same text is parsed again and
    // given to ValidateSavedBoard, and the board's log lines and cells must agree with that
    // answer.
    ReadOutcome Run(std::string_view bytes) {
        const std::string text(bytes);
        ReadOutcome out;
        out.errorLines = Load(text);
        const nlohmann::json root = engine::ParseOutsideJson(text);
        std::string error;
        const bool valid = !root.is_discarded() && Orvo::ValidateSavedBoard(root, error);
        // Empty text means there is no saved game. It counts as accepted although it is not valid
        // JSON, so the board must then stay empty without logging an error.
        out.accepted = text.empty() || valid;
        if (!out.accepted) {
            out.Expect(out.errorLines == 1, "a refused board logs one error line");
            // Text that does not parse never reaches the validator, so `error` is empty then; a
            // reason is required only when the JSON was readable and the board in it was refused.
            out.Expect(root.is_discarded() || !error.empty(), "a refusal names its reason");
            // Load empties the board first, so a grid of nulls shows that nothing was placed, not
            // even the good entries that come before a bad one.
            out.Expect(Snapshot() == Grid{}, "a refused board leaves every cell empty");
            return out;
        }
        out.Expect(out.errorLines == 0, "an accepted board logs no error line");
        // Taken before the second Load below, which clears and refills the same board.
        const Grid loaded = Snapshot();
        out.Expect(loaded == Listed(root), "the filled cells are those the board lists");
        // The board is written out before Load is entered and empties it. Comparing the two
        // snapshots then shows whether saving and loading lose or change a cell.
        Load(m_Fixture.board->GetBoardData());
        out.Expect(Snapshot() == loaded, "a saved board reads back as it was");
        return out;
    }

private:
    // The record of every cell, column by column.
    using Grid = std::array<const Orvo::GridElementTypeData*, 64>;

    // Emptying the board first keeps cells of the previous input from passing for this one's. The
    // log is cleared last, directly before the read, so the count covers LoadBoardData alone.
    int Load(const std::string& text) {
        m_Fixture.board->ResetAllElements();
        m_World.prefs.SetString(Orvo::Consts::PREFS_BOARD_SAVED_DATA, text);
        engine::Log::ClearRecent();
        m_Fixture.board->LoadBoardData();
        return CountLines("Board:");
    }
    Grid Snapshot() const {
        // Value-initialised, so every record starts as null. An untouched Grid{} is therefore the
        // picture of an empty board that the checks compare with.
        Grid cells{};
        // Cell (x, y) goes to index x * 8 + y, so (2, 5) is 21 and (7, 7) is 63. Listed uses the
        // same formula, and the two must change together for their grids to stay comparable.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                cells[static_cast<size_t>(x * 8 + y)] = m_Fixture.Cell(x, y).typeData();
        return cells;
    }
    // Each entry fills its cell with its colour's record; a later entry for a cell wins.
    static Grid Listed(const nlohmann::json& root) {
        Grid cells{};
        // Accepted empty text arrives here with a root that is no object, and an object may lack
        // "grid"; both list no cells.
        if (!root.is_object() || !root.contains("grid"))
            return cells;
        const Orvo::GridElementTypeConfigures& records = Orvo::app::GameData::Get().colors;
        for (const nlohmann::json& entry : root.at("grid")) {
            // The coordinates index the array without a range check. Run calls this only after the
            // text was accepted, and it must stay that way.
            const int x = Orvo::SavedInt(entry, "coordX");
            const int y = Orvo::SavedInt(entry, "coordY");
            // Stores the record's address, not a copy, so the comparison with the board asks
            // whether a cell points at the very same record in the game data.
            cells[static_cast<size_t>(x * 8 + y)] = records.GetDataByType(
                static_cast<Orvo::GridElementType>(Orvo::SavedInt(entry, "type")));
        }
        return cells;
    }

    // Members are built in this order and destroyed in reverse, so the world exists before the
    // fixture that is set up on it and outlives it.
    TestWorld m_World;
    GameFixture m_Fixture;
};

// "prefs_block_saved_data" through BlockSpawner::LoadSavedBlocks, then one more draw as play
// goes on. The tray, its counts and the random source start afresh for every input.
class SavedTrayHarness {
public:
    SavedTrayHarness() : m_Fixture(m_World) {}

    // There is no second parse here: the verdict is read from the log, where no error line means
    // accepted. The checks then look at the tray itself, which must be playable whether the text
    // was accepted or refused.
    ReadOutcome Run(std::string_view bytes) {
        ReadOutcome out;
        out.errorLines = Load(std::string(bytes));
        out.accepted = out.errorLines == 0;
        const Tray loaded = Current();
        out.Expect(out.errorLines <= 1, "a tray logs at most one error line");
        out.Expect(loaded.blocks > 0, "the tray holds a block, so it can refill");
        // Refusal must end in a full new tray, not in the part that was read before the fault.
        if (!out.accepted)
            out.Expect(loaded.blocks == 3, "a refused tray offers three new blocks");
        Orvo::BlockSpawner& spawner = *m_Fixture.spawner;
        // This round trip runs for refused input as well: the three new blocks that replaced it
        // are saved and must load back equal. The error count in `out` stays that of the first
        // load.
        Load(spawner.GetBlocksData());
        out.Expect(Current() == loaded, "a saved tray reads back as it was");
        // One more draw shows that the spawner can go on from whatever counts the input left it
        // with. The block goes straight back to the pool, so blocks do not pile up over many
        // inputs, and a null draw is accepted.
        if (Orvo::Block* next = spawner.GetRandomBlock())
            engine::ObjectPool::Despawn(&next->gameObject());
        return out;
    }

private:
    static constexpr uint64_t SEED = 7;

    // Two trays are equal when each slot has the same id text and points at the same colour
    // record, and both totals agree. An empty slot keeps an empty id and a null record.
    struct Tray {
        std::array<std::string, 3> ids;
        std::array<const Orvo::GridElementTypeData*, 3> records{};
        int32_t spawnedCount = 0;
        int blocks = 0;
        bool operator==(const Tray&) const = default;
    };

    // Seeding comes first, so whatever the following calls draw is the same each time and an input
    // that fails once fails again. The log is cleared after the set-up, so only LoadSavedBlocks is
    // counted.
    int Load(const std::string& text) {
        Orvo::BlockSpawner& spawner = *m_Fixture.spawner;
        engine::Random::Seed(SEED);
        spawner.Reset();
        spawner.ConfigureRules();
        m_Fixture.board->ConfigureTypeCountCollection();
        m_World.prefs.SetString(Orvo::Consts::PREFS_BLOCK_SAVED_DATA, text);
        engine::Log::ClearRecent();
        spawner.LoadSavedBlocks();
        // The prefix is longer than "Spawner:" on purpose of the count: other messages of the
        // spawner do not make a tray look refused.
        return CountLines("Spawner: saved tray");
    }
    Tray Current() const {
        Tray tray;
        // Blocks keep their slot number, so a tray filled in slots 0 and 2 differs from one filled
        // in 0 and 1 although both hold two blocks.
        for (int i = 0; i < 3; ++i)
            if (const Orvo::Block* block = m_Fixture.spawner->GetBlock(i)) {
                tray.ids[static_cast<size_t>(i)] = block->Id();
                tray.records[static_cast<size_t>(i)] = block->typeData();
                ++tray.blocks;
            }
        tray.spawnedCount = m_Fixture.spawner->spawnedCount();
        return tray;
    }

    TestWorld m_World;
    // The pool is looked up by name on every spawn: made first, it is found first.
    engine::ObjectPool* m_Pool = &engine::ObjectPool::Instance();
    GameFixture m_Fixture;
};

// The preference file through FilePrefsStore::Load: read whole, mended (values left out,
// the file copied aside) or moved aside whole.
class PrefsFileHarness {
public:
    // The store's clock is stuck at 0 and the name for a file put aside ends in that stamp, so the
    // harness knows beforehand that it will be "prefs.json.bad-0".
    PrefsFileHarness()
        : m_File(m_Dir.path() / "prefs.json"), m_Aside(m_Dir.path() / "prefs.json.bad-0"),
          m_Store(m_File, [] { return int64_t{0}; }) {}

    // Load's status and the file's presence together tell the three results apart: success is a
    // clean read, failure with the file still in place is a mended one, and failure with the file
    // gone means it was moved aside.
    ReadOutcome Run(std::string_view bytes) {
        ScratchDir::Write(m_File, bytes);
        engine::Log::ClearRecent();
        ReadOutcome out;
        out.accepted = m_Store.Load().ok();
        out.errorLines = CountLines("Prefs:");
        // The store's contents are taken out through its own JSON, which gives the checks below
        // plain values to compare and tests that the JSON has a shape FromJson takes.
        const engine::Result<engine::PrefsData> held =
            engine::PrefsData::FromJson(m_Store.ToJson());
        out.Expect(held.ok(), "the store holds a document of the file's shape");
        if (!out.accepted && std::filesystem::exists(m_File)) {
            // Values left out: one line each and one for the copy, which holds the file whole.
            out.Expect(out.errorLines >= 2, "a mended file logs each value left out");
            out.Expect(ScratchDir::Read(m_Aside) == bytes && ScratchDir::Read(m_File) == bytes,
                       "a mended file is copied aside whole and left as it was");
            std::error_code ignored;
            // The aside name is the same for every input, so a copy left here could be mistaken
            // for the next input's.
            std::filesystem::remove(m_Aside, ignored);
            return out;
        }
        if (!out.accepted) {
            out.Expect(out.errorLines == 1, "an unreadable file logs one error line");
            out.Expect(!std::filesystem::exists(m_File) && ScratchDir::Read(m_Aside) == bytes,
                       "an unreadable file is moved aside whole");
            // One store serves every input, so this also catches values of an earlier input that
            // survive an unreadable file.
            out.Expect(held && Same(*held, engine::PrefsData()), "the store starts empty");
            std::error_code ignored;
            std::filesystem::remove(m_Aside, ignored);
            return out;
        }
        out.Expect(out.errorLines == 0, "a readable file logs no error line");
        out.Expect(ScratchDir::Read(m_File) == bytes, "reading leaves the file as it was");
        // The failed conversion is already recorded as the fault above, and `*held` below needs a
        // value.
        if (!held)
            return out;
        // What Save writes reads back to the same values, floats bit for bit.
        const std::string saved =
            held->ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // With exceptions turned off, bad JSON comes back as a discarded value and becomes a
        // failed Result. The dump above likewise replaces invalid UTF-8 instead of throwing, and
        // such a replacement then shows up as a changed string.
        const nlohmann::json reread = nlohmann::json::parse(saved, nullptr, false);
        const engine::Result<engine::PrefsData> again = reread.is_discarded()
                                                            ? engine::Status::Failed("not JSON")
                                                            : engine::PrefsData::FromJson(reread);
        out.Expect(again && Same(*again, *held), "a saved file reads back as it was");
        return out;
    }

private:
    // Floats are compared by their bits because == would hide or invent differences: 0.0f == -0.0f
    // although their bits are 0 and 0x80000000, and a NaN is unequal to itself even when it was
    // read back exactly.
    static bool Same(const engine::PrefsData& a, const engine::PrefsData& b) {
        if (a.ints != b.ints || a.strings != b.strings || a.floats.size() != b.floats.size())
            return false;
        // Both maps are walked in step with only `i` tested for the end, which the size comparison
        // above makes possible.
        for (auto i = a.floats.begin(), j = b.floats.begin(); i != a.floats.end(); ++i, ++j)
            if (i->first != j->first ||
                std::bit_cast<uint32_t>(i->second) != std::bit_cast<uint32_t>(j->second))
                return false;
        return true;
    }

    // Must stay first: m_File and m_Aside are built from its path, and m_Store from m_File.
    ScratchDir m_Dir;
    std::filesystem::path m_File;
    std::filesystem::path m_Aside;
    engine::FilePrefsStore m_Store;
};

// One tutorial step file through TutorialController::ParseStep; an accepted step is then
// played onto a board and tray as the game manager does.
class TutorialStepHarness {
public:
    TutorialStepHarness() : m_Fixture(m_World) {}

    // Parses the step, checks what the parser promises of an accepted one, and only then loads it
    // into the game, so a broken promise is on record before the loading relies on it.
    ReadOutcome Run(std::string_view bytes) {
        engine::Log::ClearRecent();
        const std::optional<Orvo::TutorialData> step =
            Orvo::TutorialController::ParseStep(bytes, "fuzz");
        ReadOutcome out;
        out.accepted = step.has_value();
        out.errorLines = CountLines("Tutorial:");
        if (!step) {
            out.Expect(out.errorLines == 1, "a refused step logs one error line");
            return out;
        }
        out.Expect(out.errorLines == 0, "an accepted step logs no error line");
        std::string error;
        // The step's board must pass the same validator as a saved game, because it is loaded onto
        // the same board below.
        out.Expect(Orvo::ValidateSavedBoard(step->boardData, error), "the step's board is valid");
        const auto& targets = step->targetPositions;
        out.Expect(!targets.empty(), "the step has target cells");
        // Each target is compared with those before it, so every pair is looked at once: three
        // targets need 0 + 1 + 2 comparisons.
        for (size_t i = 0; i < targets.size(); ++i) {
            const Orvo::GridCoordinate c = targets[i];
            out.Expect(c.x >= 0 && c.x < 8 && c.y >= 0 && c.y < 8, "every target is a cell");
            for (size_t j = 0; j < i; ++j)
                out.Expect(!(targets[j] == c), "no target is listed twice");
        }
        // Board and tray are cleared before the step is loaded, so it never meets blocks left by
        // an earlier one. No promise is checked afterwards; these calls are here to show a crash
        // or a failed assertion while the step is put into play.
        engine::Random::Seed(SEED);
        m_Fixture.board->ResetAllElements();
        m_Fixture.spawner->Reset();
        m_Fixture.spawner->ConfigureRules();
        m_Fixture.board->LoadBoardDataByJsonNode(step->boardData);
        m_Fixture.spawner->LoadBlocksByJsonNode(step->blockData);
        return out;
    }

private:
    static constexpr uint64_t SEED = 7;

    TestWorld m_World;
    // Made between the world and the fixture for the same reason as in SavedTrayHarness: spawns
    // look the pool up by name.
    engine::ObjectPool* m_Pool = &engine::ObjectPool::Instance();
    GameFixture m_Fixture;
};

// The two notification documents through NotificationController's fetches, then one
// scheduling pass on a fixed clock. The document not under test is the built-in one.
class NotificationHarness {
public:
    enum class Document { Contents, Times };

    // The clock and the notification service are installed before SetupNotifications runs, so the
    // first pass already works with the fixed time and the fake facility.
    explicit NotificationHarness(Document document) : m_Document(document) {
        engine::Clock::SetFixed(NOW);
        engine::Services::Current().notifications = &m_Facility;
        m_Reader = m_World.world.CreateGameObject("Notifications")->AddComponent<Reader>();
        // The first pass reads the built-in documents and caches them; later passes read the
        // cache, so the document under test is the only one that changes.
        m_Reader->SetupNotifications();
        // Keeps the other document's text as the first pass cached it, so that Run can put it back
        // before each input.
        m_Fixed = m_World.prefs.GetString(FixedKey(), "");
    }
    // The clock and the services are shared by the whole process. They are released here because
    // m_Facility is a member and the service pointer would otherwise outlive it.
    ~NotificationHarness() {
        engine::Services::Current().notifications = nullptr;
        engine::Clock::SetFixed(std::nullopt);
    }

    // Fetches the tested document alone first, so that the entry count and error lines belong to
    // it. The other document is fetched only after those checks, for the scheduling pass.
    ReadOutcome Run(std::string_view bytes) {
        const std::string text(bytes);
        // Everything an earlier input left is undone first: the reader's entries, the scheduled
        // notifications, the facility's records and both preferences.
        m_Reader->Clear();
        m_Facility.CancelAllScheduledNotifications();
        m_Facility.calls.clear();
        m_Facility.sentChannels.clear();
        m_World.prefs.SetString(FixedKey(), m_Fixed);
        m_World.prefs.SetString(TestedKey(), text);
        engine::Random::Seed(SEED);
        engine::Log::ClearRecent();
        if (m_Document == Document::Contents)
            m_Reader->FetchRemoteNotificationContents();
        else
            m_Reader->FetchRemoteNotificationTime();
        const char* member = m_Document == Document::Contents ? "contents" : "times";
        // Counted now, before the later fetch and SetupNotifications touch the reader again.
        const size_t read = m_Document == Document::Contents ? m_Reader->contents().size()
                                                             : m_Reader->times().size();

        ReadOutcome out;
        // For an empty input the built-in document may stand in and be cached under the tested
        // key, so the expected entries come from what the preference holds after the fetch, not
        // from the empty text.
        const nlohmann::json doc = engine::ParseOutsideJson(
            text.empty() ? std::string(m_World.prefs.GetString(TestedKey(), "")) : text);
        // Only the outer shape decides acceptance: an object whose member is an array. Bad entries
        // inside the array do not make the document refused.
        out.accepted = doc.is_object() && doc.contains(member) && doc[member].is_array();
        out.errorLines = CountLines("Notifications: the ");
        if (!out.accepted) {
            out.Expect(out.errorLines == 1, "a refused document logs one error line");
            out.Expect(read == 0, "a refused document gives no entries");
            return out;
        }
        // Only entries that are objects count: [{}, 3, {}] must give two entries, with the 3
        // skipped and no error line.
        size_t objects = 0;
        for (const nlohmann::json& entry : doc[member])
            objects += entry.is_object() ? 1 : 0;
        out.Expect(read == objects, "every object entry is read, every other skipped");
        for (const Orvo::NotificationTime& slot : m_Reader->times()) {
            out.Expect(slot.day >= 0 && slot.day <= Orvo::NotificationTime::MAX_DAY,
                       "a slot's day is 0 to 366");
            out.Expect(slot.time.hours >= 0 && slot.time.hours <= 23 && slot.time.minutes >= 0 &&
                           slot.time.minutes <= 59 && slot.time.seconds >= 0 &&
                           slot.time.seconds <= 59,
                       "a slot's time is a time of day");
        }

        if (m_Document == Document::Contents)
            m_Reader->FetchRemoteNotificationTime();
        else
            m_Reader->FetchRemoteNotificationContents();
        m_Reader->SetupNotifications();
        // Each notification uses up one text and one time, so the shorter list sets the number:
        // three texts and five times give three notifications.
        out.Expect(m_Facility.scheduled().size() ==
                       std::min(m_Reader->contents().size(), m_Reader->times().size()),
                   "one notification per slot while there are texts");
        return out;
    }

private:
    // Tuesday, 5 March 2024, 14:30:00.
    static constexpr engine::LocalDateTime NOW{2024, 3, 5, 14, 30, 0};
    static constexpr uint64_t SEED = 7;

    // ReleaseFields is not open to outside callers, so this subclass offers it to the harness as
    // Clear.
    class Reader : public Orvo::NotificationController {
    public:
        void Clear() { ReleaseFields(); }
    };

    // TestedKey and FixedKey must always name opposite documents; if both gave the same key, Run
    // would overwrite the fixed text with the input.
    const std::string& TestedKey() const {
        return m_Document == Document::Contents ? Orvo::Consts::PREFS_NOTIFICATION_CONTENTS
                                                : Orvo::Consts::PREFS_NOTIFICATION_TIMES;
    }
    const std::string& FixedKey() const {
        return m_Document == Document::Contents ? Orvo::Consts::PREFS_NOTIFICATION_TIMES
                                                : Orvo::Consts::PREFS_NOTIFICATION_CONTENTS;
    }

    Document m_Document;
    TestWorld m_World;
    engine::FakeLocalNotifications m_Facility;
    // Not owned here: the component belongs to the object created in m_World.
    Reader* m_Reader = nullptr;
    std::string m_Fixed;
};

// The remote configuration body through ParseRemoteConfigBody.
inline ReadOutcome RunRemoteConfigBody(std::string_view bytes) {
    const engine::Result<engine::RemoteConfigValues> values = engine::ParseRemoteConfigBody(bytes);
    ReadOutcome out;
    out.accepted = values.ok();
    if (!values) {
        out.Expect(!values.error().empty(), "a refused body names its reason");
        return out;
    }
    const nlohmann::json doc = engine::ParseOutsideJson(bytes);
    // Equal sizes together with the loop below make the match exact: each value is found in the
    // document, and no member can have been dropped.
    out.Expect(doc.is_object() && doc.size() == values->size(), "every member is a value");
    // `contains` has to come first, because reading a missing key of a const JSON object with []
    // is undefined. A member that is a number never equals a text, so only string members can
    // pass.
    for (const auto& [key, value] : *values)
        out.Expect(doc.contains(key) && doc[key] == value, "every value is its member's text");
    return out;
}

// The --settings file through Settings::ApplyFile, with the keys the game declares.
class SettingsHarness {
public:
    SettingsHarness() : m_File(m_Dir.path() / "settings.json") {
        // The keys the app declares at start-up, with their built-in values.
        using engine::Settings;
        // Settings belong to the whole process, so an earlier harness or test may have declared a
        // key already; each is declared only if it is still unknown.
        if (!Settings::IsDeclared("firebase_ready_seconds"))
            Settings::Declare("firebase_ready_seconds", 0.5, "");
        if (!Settings::IsDeclared("firebase_status"))
            Settings::Declare("firebase_status", "Available", "");
        if (!Settings::IsDeclared("facebook_ready_seconds"))
            Settings::Declare("facebook_ready_seconds", 0.1, "");
        Orvo::DeclareRemoteConfigSettings();
    }
    ~SettingsHarness() { engine::Settings::ResetToBuiltIn(); }

    ReadOutcome Run(std::string_view bytes) {
        // Starts each input from the built-in values, so nothing applied by the previous file
        // shows up in `before`.
        engine::Settings::ResetToBuiltIn();
        const nlohmann::json doc = engine::ParseOutsideJson(bytes);
        // Filled in the order of KEYS, so before[i] belongs to KEYS[i] in both loops below.
        std::vector<Value> before;
        for (const std::string& key : KEYS)
            before.push_back(Read(key));
        ScratchDir::Write(m_File, bytes);
        ReadOutcome out;
        const engine::Status applied = engine::Settings::ApplyFile(m_File.string());
        out.accepted = applied.ok();
        if (!out.accepted) {
            out.Expect(applied.error().rfind("--settings: ", 0) == 0,
                       "a refusal names the file's fault");
            // Refusal is all or nothing: a file with one good key followed by a bad one must not
            // leave the good one applied.
            for (size_t i = 0; i < KEYS.size(); ++i)
                out.Expect(Read(KEYS[i]) == before[i], "a refused file changes no setting");
            return out;
        }
        out.Expect(doc.is_object(), "only an object is applied");
        for (size_t i = 0; i < KEYS.size(); ++i) {
            const std::string& key = KEYS[i];
            // The object test is repeated because the check above only records a fault and goes
            // on.
            if (!doc.is_object() || !doc.contains(key)) {
                out.Expect(Read(key) == before[i], "a key the file leaves out keeps its value");
                continue;
            }
            const nlohmann::json& given = doc[key];
            const Value now = Read(key);
            // Compares in the type the file used: 3 is read as the number 3.0, "3" as text and
            // true as a flag. A null, array or object ends in false, since a file giving one to a
            // known key should have been refused.
            out.Expect(given.is_string()    ? now.text == given.get<std::string>()
                       : given.is_number()  ? now.number == given.get<double>()
                       : given.is_boolean() ? now.flag == given.get<bool>()
                                            : false,
                       "a key the file sets has the file's value");
        }
        // Only the parse is exercised; an unknown name is an answer like any other.
        static_cast<void>(
            engine::ParseDependencyStatus(engine::Settings::GetString("firebase_status")));
        return out;
    }

private:
    // Holds one setting read in all three forms, so comparing two of them notices a change without
    // knowing the setting's type.
    struct Value {
        std::string text;
        double number = 0.0;
        bool flag = false;
        bool operator==(const Value&) const = default;
    };
    static Value Read(const std::string& key) {
        return {engine::Settings::GetString(key), engine::Settings::GetNumber(key),
                engine::Settings::GetBool(key)};
    }

    // Only the keys listed here are checked. The constructor declares the first three by name; the
    // others depend on DeclareRemoteConfigSettings, so a setting added there needs an entry here
    // to be covered.
    inline static const std::vector<std::string> KEYS = {"firebase_ready_seconds",
                                                         "firebase_status",
                                                         "facebook_ready_seconds",
                                                         "remote_config_url",
                                                         "ads_app_id",
                                                         "ads_banner_id",
                                                         "ads_gohome_id",
                                                         "ads_gameover_id",
                                                         "ads_backtoground_id",
                                                         "ads_home_id",
                                                         "game_ads_icon_url",
                                                         "game_ads_game_url"};

    ScratchDir m_Dir;
    std::filesystem::path m_File;
};

// The --script file through ParseScript.
inline ReadOutcome RunScript(std::string_view bytes) {
    const std::string text(bytes);
    Orvo::app::Script script;
    std::string error;
    ReadOutcome out;
    out.accepted = Orvo::app::ParseScript(text, script, error);
    // A last line without a newline counts too: "a\nb" and "a\nb\n" both have two lines. Empty
    // text has none, so a refusal of it could name no valid line and would be a fault.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) +
                      (!text.empty() && text.back() != '\n' ? 1 : 0);
    if (!out.accepted) {
        int line = 0;
        out.Expect(std::sscanf(error.c_str(), "--script: line %d: ", &line) == 1 && line >= 1 &&
                       line <= lines,
                   "a refusal names a line of the script");
        return out;
    }
    // A script without actions leaves this at -1, which is then the lastFrame it must report.
    int64_t last = -1;
    for (size_t i = 0; i < script.actions.size(); ++i) {
        const Orvo::app::ScriptAction& a = script.actions[i];
        if (i > 0) {
            const Orvo::app::ScriptAction& p = script.actions[i - 1];
            out.Expect(p.frame < a.frame || (p.frame == a.frame && p.line < a.line),
                       "actions run by frame, then by line");
        }
        // The maximum is gathered over all actions instead of taken from the last one, so the
        // check on lastFrame still holds its meaning if the order is wrong.
        last = std::max(last, a.frame);
        out.Expect(a.frame >= 0 && a.frame <= (INT64_C(1) << 40), "a frame is 0 to 2^40");
        out.Expect(a.line >= 1 && a.line <= lines, "an action names its line");
        out.Expect(a.finger >= 0 && a.finger <= 9, "a finger is 0 to 9");
        // Checked for every action, whatever its kind, so the values of an action that is no drag
        // must lie in these ranges as well.
        out.Expect(a.slot >= 0 && a.slot <= 2 && a.cellX >= 0 && a.cellX <= 7 && a.cellY >= 0 &&
                       a.cellY <= 7,
                   "a drag goes from a slot to a cell");
    }
    out.Expect(script.lastFrame == last, "the last frame is the latest action's");
    return out;
}

// A translation (a PO file) through ParsePo, and what a label then makes of its texts: the
// layout of each with a fixed measure. A refusal names a line of the file; an accepted entry
// is whole UTF-8 with a translation, and a layout never loses a character of its text.
inline ReadOutcome ReadTranslation(std::string_view bytes) {
    class Fixed : public engine::LineMeasure {
    public:
        float Width(std::string_view line, int px, bool) override {
            return static_cast<float>(line.size()) * static_cast<float>(px) * 0.5f;
        }
        float LineHeight(std::string_view, int px, bool) override { return static_cast<float>(px); }
        float LineSkip(std::string_view, int px, bool) override { return static_cast<float>(px); }
    } measure;
    ReadOutcome out;
    std::string error;
    const std::optional<engine::PoFile> file = engine::ParsePo(bytes, error);
    out.accepted = file.has_value();
    if (!file) {
        int line = 0;
        out.Expect(std::sscanf(error.c_str(), "line %d: ", &line) == 1 && line >= 1,
                   "a refusal names a line of the file");
        return out;
    }
    for (const engine::Catalog::Entry& e : file->entries) {
        out.Expect(!e.text.empty(), "an entry has a translation");
        out.Expect(engine::IsUtf8(e.text) && engine::IsUtf8(e.id) && engine::IsUtf8(e.context),
                   "an entry is whole UTF-8");
        const engine::TextFit fit =
            engine::FitText(e.text, 40.0f, false, {300.0f, 100.0f}, 0.7f, 40, measure);
        // Spaces and line breaks are left out of both sides, so "a b" laid out as "a" above "b"
        // compares as "ab" with "ab". The order of the remaining characters still counts.
        std::string kept, given;
        for (char c : fit.text)
            if (c != '\n' && c != ' ')
                kept += c;
        for (char c : e.text)
            if (c != '\n' && c != ' ')
                given += c;
        // Line breaks replace spaces and zero-width spaces; nothing else goes.
        std::string givenWithout = given, keptWithout = kept;
        // U+200B takes three bytes in UTF-8, hence the 3. Each pass shortens the string, so the
        // search ends once none is left.
        for (std::string* t : {&givenWithout, &keptWithout})
            for (size_t at = t->find("\u200B"); at != std::string::npos; at = t->find("\u200B"))
                t->erase(at, 3);
        out.Expect(givenWithout == keptWithout, "a layout keeps every character of its text");
        // A size of zero is allowed only for a text made of nothing but spaces and line breaks,
        // which has nothing to draw.
        out.Expect(fit.size > 0.0f || e.text.find_first_not_of(" \n") == std::string::npos,
                   "a text is drawn at some size");
    }
    engine::Catalog catalog(file->entries);
    // At most, not exactly: entries for the same text may fall together in the catalogue, but it
    // must never hold more than the file gave it.
    out.Expect(catalog.size() <= file->entries.size(), "the catalogue keeps one entry a text");
    return out;
}

} // namespace test
