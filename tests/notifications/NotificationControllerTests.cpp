// The daily reminders: loading the two documents (cache or built-in copy), the fallbacks for
// bad documents, the timed set-up with its cancel and fresh schedule, the delivery times on a
// fixed clock, the desktop file, and the one "open_app_from_notification" event.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "notifications/NotificationController.h"
#include "platform/core/Clock.h"
#include "platform/res/Resources.h"
#include "platform/services/DesktopLocalNotifications.h"
#include "platform/services/FakeLocalNotifications.h"
#include "support/TestWorld.h"

namespace {

using engine::LocalDateTime;
using Orvo::NotificationController;

// Tuesday, 5 March 2024, 14:30:00.
constexpr LocalDateTime NOW{2024, 3, 5, 14, 30, 0};

// Title, message and icon of an entry all end in its id, which runs from 1 to count, so a test can
// tell whether the fields of a scheduled notification came from the same entry.
std::string Contents(int count) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back({{"id", i},
                        {"title", "title " + std::to_string(i)},
                        {"message", "message " + std::to_string(i)},
                        {"small_icon", "icon_" + std::to_string(i)}});
    return nlohmann::json{{"contents", list}}.dump();
}

// The slots are taken as raw JSON, so a test can pass entries with missing fields or values of the
// wrong type.
std::string Times(const nlohmann::json& slots) {
    return nlohmann::json{{"times", slots}}.dump();
}

// The days are deliberately out of order (30 comes before 4), so a test can tell document order
// from date order. The first slot, 09:00 today, is already past on the fixed clock, which stands
// at 14:30.
std::string SevenTimes() {
    return Times(nlohmann::json::parse(R"([
        {"day": 0, "time": "09:00"}, {"day": 1, "time": "19:15:30"},
        {"day": 30, "time": "23:59:59"}, {"day": 4, "time": "12:00"},
        {"day": 5, "time": "12:00"}, {"day": 6, "time": "12:00"}, {"day": 7, "time": "12:00"}])"));
}

// rfind with position 0 tests just the start of the line, so a line that holds the prefix further
// in is not counted.
size_t CountLines(std::string_view prefix) {
    const std::vector<std::string> lines = engine::Log::RecentLines();
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const auto& line) { return line.rfind(prefix, 0) == 0; }));
}

// The whole name has to match, unlike the prefix match in CountLines.
size_t CountEvents(const std::vector<std::string>& events, std::string_view name) {
    return static_cast<size_t>(std::count(events.begin(), events.end(), name));
}

// Fixes the clock and removes resource overrides for the test's duration.
struct ClockAndResources {
    // With a fixed "now" the expected delivery times can be written as plain dates.
    ClockAndResources() { engine::Clock::SetFixed(NOW); }
    // The clean-up sits in a destructor because a failed ASSERT returns early from the test body,
    // and the clock and the overrides would otherwise leak into the next test.
    ~ClockAndResources() {
        engine::Clock::SetFixed(std::nullopt);
        engine::Resources::ClearOverrides();
    }
};

// Members are destroyed in reverse order, so the world goes before the fake that its services
// point to. Keep notes declared above t.
struct NotificationTest : ::testing::Test {
    ClockAndResources clock;
    engine::FakeLocalNotifications notes;
    test::TestWorld t;

    // The body runs after t has been built, so the fake is put into the services that are current
    // once the test world exists.
    NotificationTest() { engine::Services::Current().notifications = &notes; }

    // Call this before the controller first loads its documents. Later changes to the cache have
    // no effect until the next launch, as CachedDocumentsAreKeptAndReadOnlyOncePerLaunch checks.
    void SetDocuments(const std::string& contents, const std::string& times) {
        Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_CONTENTS, contents);
        Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_TIMES, times);
    }
    // Creates the controller and runs a set-up with no delay to its end.
    NotificationController* Launch() {
        NotificationController* controller = NotificationController::Instance();
        controller->SetupNotificationsWithDelay(0);
        // The tests count 60 frames to a second, so 70 frames cover the second that lies between
        // the cancel and the new schedule, with a few to spare.
        t.Step(70);
        return controller;
    }
    // The order is the one in which the notifications were scheduled, not sorted by date, so
    // comparisons also check the order of the slots.
    std::vector<LocalDateTime> FireTimes() const {
        std::vector<LocalDateTime> out;
        for (const engine::LocalNotification& n : notes.scheduled())
            out.push_back(n.fireTime);
        return out;
    }
    // A game manager that runs no start-up of its own, with Firebase ready or not.
    void AddGameManager() {
        auto* gm = t.world.CreateGameObject("GameManager")->AddComponent<Orvo::GameManager>();
        // The component is switched off before the first frame is stepped. Firebase is then
        // started by hand, and a test decides with t.firebase.Resolve when it becomes ready.
        gm->SetEnabled(false);
        gm->InitFirebase();
    }
};

// The number of notifications is the smaller of the two counts: 3 contents and 7 slots give 3.
TEST_F(NotificationTest, OneNotificationPerSlotWhileThereAreBothSlotsAndContents) {
    SetDocuments(Contents(3), SevenTimes());
    Launch();
    ASSERT_EQ(notes.scheduled().size(), 3u);
    // The day is added to today's date and the time of day replaces the current one. Day 30 from 5
    // March is 35 March, which is 4 April. Day 0 at 09:00 stays on 5 March although it is 14:30.
    EXPECT_EQ(FireTimes(),
              (std::vector<LocalDateTime>{
                  {2024, 3, 5, 9, 0, 0}, {2024, 3, 6, 19, 15, 30}, {2024, 4, 4, 23, 59, 59}}))
        << "the first three slots in document order; a slot already gone today stays today";
    // The test does not fix which content goes to which slot. It reads the number back from the
    // title and requires the other fields to carry the same one.
    for (const engine::LocalNotification& n : notes.scheduled()) {
        const std::string number = n.title.substr(n.title.find(' ') + 1);
        EXPECT_EQ(n.text, "message " + number) << "title and text come from one content";
        EXPECT_EQ(n.smallIcon, "icon_" + number);
        EXPECT_EQ(n.largeIcon, "large_icon_id");
        EXPECT_EQ(n.group, "tilvara_notification_channel_0");
        EXPECT_EQ(n.color, (std::array<uint8_t, 4>{0, 87, 231, 255}));
    }
    EXPECT_EQ(notes.sentChannels, std::vector<std::string>(3, "tilvara_notification_channel_0"));
    // The two spaces after "Id:" belong to the logged text, so the prefix has to keep them.
    EXPECT_EQ(CountLines("Send notification: Id:  "), 3u);
}

// This is the opposite case, where the slots run out first: 7 contents and 3 slots give 3
// notifications.
TEST_F(NotificationTest, MoreContentsThanTimesUsesEveryTime) {
    SetDocuments(Contents(7), Times(nlohmann::json::parse(
                                  R"([{"day":1,"time":"08:00"},{"day":2,"time":"08:00"},
                                      {"day":3,"time":"08:00"}])")));
    Launch();
    EXPECT_EQ(FireTimes(),
              (std::vector<LocalDateTime>{
                  {2024, 3, 6, 8, 0, 0}, {2024, 3, 7, 8, 0, 0}, {2024, 3, 8, 8, 0, 0}}));
}

// At 60 frames a second the delay ends around frame 900 and the schedule follows around frame 960.
// The steps stop on either side of both points, at 895, 905, 955 and 975, which leaves a few
// frames of tolerance.
TEST_F(NotificationTest, SetUpWaitsItsDelayThenCancelsAndSchedulesOneSecondLater) {
    SetDocuments(Contents(1), SevenTimes());
    NotificationController::Instance()->SetupNotificationsWithDelay(15);
    t.Step(895);
    EXPECT_TRUE(notes.calls.empty()) << "nothing before 15 s";
    t.Step(10);
    // The whole list is compared, so the order counts: the channel comes first, then the opening
    // intent is read, and the old notifications are cancelled last. Nothing else may have been
    // called by this frame.
    EXPECT_EQ(notes.calls, (std::vector<std::string>{"register_channel", "last_intent",
                                                     "cancel_displayed", "cancel_scheduled"}));
    t.Step(50);
    EXPECT_TRUE(notes.scheduled().empty()) << "the schedule is written 1 s after the cancel";
    t.Step(20);
    EXPECT_EQ(notes.scheduled().size(), 1u);

    ASSERT_EQ(notes.channels.size(), 1u);
    // Comparing the complete JSON object makes an added, missing or changed channel field fail,
    // not just a wrong id.
    const nlohmann::json channel = engine::ToJson(notes.channels[0]);
    EXPECT_EQ(channel, nlohmann::json::parse(R"({"id":"tilvara_notification_channel_0",
        "name":"Tilvara Channel","description":"Generic notifications","importance":4,
        "canBypassDnd":false,"canShowBadge":true,"enableLights":true,"enableVibration":true,
        "vibrationPattern":null,"lockScreenVisibility":0})"));
    EXPECT_EQ(Orvo::DescribeNotifications().size(), 1u);
}

TEST_F(NotificationTest, LogLineUsesTheCustomDatePattern) {
    // One content and one slot give exactly one log line, whose id 7 comes from the content and
    // whose time comes from the slot.
    SetDocuments(R"({"contents":[{"id":7,"title":"t","message":"m"}]})",
                 Times(nlohmann::json::parse(R"([{"day":0,"time":"09:05:03"}])")));
    Launch();
    // The curly quotes are ordinary characters to the formatter and do not protect the text
    // between them. The M inside them is therefore still replaced by the month, 3 in March, which
    // gives "G3T". The straight quotes in the next check do protect their text.
    EXPECT_TRUE(engine::Log::Contains(
        "Send notification: Id:  7  on time:  Tue, 05 Mar 2024 09’:’05’:’03 ‘G3T’ "));
    // Other specifiers, quoting and escapes of the same pattern language.
    EXPECT_EQ(NotificationController::FormatDate({2025, 11, 9, 0, 7, 5},
                                                 "dddd d/M/yy h:m:s 'ddd' \\M MMMM"),
              "Sunday 9/11/25 12:7:5 ddd M November");
}

// A time that cannot be read does not drop its slot. The slot stays in the list with 11:00:00, so
// the sizes and indexes below still line up with the cases.
TEST_F(NotificationTest, TimeTextsAndTheirFallback) {
    using NotificationTime = Orvo::NotificationTime;
    // The time is kept as JSON, so numbers and null can be tested beside texts. The error flag
    // says whether the entry is expected to be logged.
    struct Case {
        nlohmann::json time;
        NotificationTime::TimeOfDay expected;
        bool error;
    };
    // Surrounding blanks are ignored, and in "1.08:15:30.25" the leading day and the fraction of a
    // second are dropped, leaving 08:15:30. A lone "9" is refused, because at least hours and
    // minutes are needed. Out-of-range parts do not carry over: "12:60" becomes 11:00 and not
    // 13:00.
    const std::vector<Case> cases = {
        {"9:05", {9, 5, 0}, false},
        {"23:59:59", {23, 59, 59}, false},
        {"1.08:15:30.25", {8, 15, 30}, false},
        {" 07:00 ", {7, 0, 0}, false},
        {"25:00", {11, 0, 0}, true},
        {"24:00:00", {11, 0, 0}, true},
        {"12:60", {11, 0, 0}, true},
        {"12:00:61", {11, 0, 0}, true},
        {"-01:00", {11, 0, 0}, true},
        {"9", {11, 0, 0}, true},
        {"09:30:", {11, 0, 0}, true},
        {"noon", {11, 0, 0}, true},
        {"", {11, 0, 0}, true},
        {900, {11, 0, 0}, true},
        {nullptr, {11, 0, 0}, true},
    };
    // The slots are added in the order of the cases, so times[i] belongs to cases[i].
    nlohmann::json slots = nlohmann::json::array();
    for (const Case& c : cases)
        slots.push_back({{"day", 2}, {"time", c.time}});
    slots.push_back({{"day", 2}}); // no "time" at all
    SetDocuments(Contents(1), Times(slots));
    NotificationController* controller = Launch();

    const auto& times = controller->times();
    ASSERT_EQ(times.size(), cases.size() + 1);
    // The count starts at 1 for the extra slot without a "time", which is logged as an error too.
    size_t errors = 1;
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(times[i].time, cases[i].expected) << cases[i].time.dump();
        errors += cases[i].error ? 1 : 0;
    }
    EXPECT_EQ(times.back().time, (NotificationTime::TimeOfDay{11, 0, 0}));
    // Each bad time leaves two log lines, one for the exception and one for the fallback, so both
    // counts have to equal the number of bad slots.
    EXPECT_EQ(CountLines("Exception: Remote parse time error: "), errors);
    EXPECT_EQ(CountLines("Remote parse time error:  "), errors);
    EXPECT_TRUE(engine::Log::Contains(
        "Remote parse time error:  \"25:00\" is out of range (hours 0 to 23, minutes and "
        "seconds 0 to 59)  \nUse default time! "));
    // There is a single content, so just the first slot is used: "9:05" two days after 5 March.
    ASSERT_EQ(notes.scheduled().size(), 1u);
    EXPECT_EQ(notes.scheduled()[0].fireTime, (LocalDateTime{2024, 3, 7, 9, 5, 0}));
}

// The 27 hours do not roll over to 03:15 on the next day. The whole time is replaced, minutes
// included, while the day is kept: 5 March plus 3 is 8 March, at 11:00.
TEST_F(NotificationTest, HourAboveTwentyThreeFiresAtElevenOnItsDay) {
    SetDocuments(Contents(1), Times(nlohmann::json::parse(R"([{"day":3,"time":"27:15"}])")));
    Launch();
    ASSERT_EQ(notes.scheduled().size(), 1u);
    EXPECT_EQ(notes.scheduled()[0].fireTime, (LocalDateTime{2024, 3, 8, 11, 0, 0}));
    EXPECT_EQ(CountLines("Exception: Remote parse time error: "), 1u);
    EXPECT_EQ(CountLines("Remote parse time error:  "), 1u);
}

// A day that cannot be used becomes 0, which means today, and the slot is kept. Values out of
// range are not moved to the nearest limit: 367 gives 0, not 366.
TEST_F(NotificationTest, DaysAreReadAsNumbersWithinZeroTo366) {
    struct Case {
        nlohmann::json day;
        int expected;
        bool error;
    };
    // Numbers may also come as text, with blanks around them, and fractions are cut off: 1.9 gives
    // 1 and "2.5" gives 2. The value 1e300 does not fit an int, and such a conversion is undefined
    // in C++, so the range has to be checked before converting.
    const std::vector<Case> cases = {
        {0, 0, false},        {366, 366, false},
        {"3", 3, false},      {" 12 ", 12, false},
        {1.9, 1, false},      {"2.5", 2, false},
        {367, 0, true},       {-1, 0, true},
        {400000000, 0, true}, {1e300, 0, true},
        {"abc", 0, true},     {"", 0, true},
        {true, 0, true},      {nlohmann::json::array(), 0, true},
        {nullptr, 0, true},
    };
    nlohmann::json slots = nlohmann::json::array();
    for (const Case& c : cases)
        slots.push_back({{"day", c.day}, {"time", "10:00"}});
    slots.push_back({{"time", "10:00"}}); // no "day": today, silently
    SetDocuments(Contents(1), Times(slots));
    NotificationController* controller = Launch();

    const auto& times = controller->times();
    ASSERT_EQ(times.size(), cases.size() + 1);
    // This count starts at 0, unlike the one for times, because a missing "day" is not logged. An
    // explicit null is.
    size_t errors = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(times[i].day, cases[i].expected) << cases[i].day.dump();
        errors += cases[i].error ? 1 : 0;
    }
    EXPECT_EQ(times.back().day, 0);
    EXPECT_EQ(CountLines("Notifications: time entry "), errors);
    // The first case is day 0, so the one content is delivered today at 10:00.
    EXPECT_EQ(notes.scheduled()[0].fireTime, (LocalDateTime{2024, 3, 5, 10, 0, 0}));
    // The largest day is still a plain calendar date (2024 is a leap year).
    EXPECT_EQ(engine::Clock::AddDays(NOW, 366), (LocalDateTime{2025, 3, 6, 14, 30, 0}));
}

// The cache starts out empty here, so the controller has to fall back on the built-in documents.
TEST_F(NotificationTest, FirstStartCopiesTheBuiltInDocumentsIntoTheCache) {
    NotificationController* controller = NotificationController::Instance();
    // A single frame is enough to load the documents. No set-up is needed for that.
    t.Step(1);
    const std::string contents(*engine::Resources::LoadText("notification_contents"));
    const std::string times(*engine::Resources::LoadText("notification_times"));
    // The cache receives the resource text unchanged, not a version parsed and written out again.
    EXPECT_EQ(Orvo::PrefsUtils::GetString(Orvo::Consts::PREFS_NOTIFICATION_CONTENTS), contents);
    EXPECT_EQ(Orvo::PrefsUtils::GetString(Orvo::Consts::PREFS_NOTIFICATION_TIMES), times);
    // One save is expected for each of the two documents.
    EXPECT_EQ(t.prefs.SaveCount(), 2);

    // The built-in documents are well formed: a dozen or so texts and a week of times.
    EXPECT_GE(controller->contents().size(), 12u);
    for (const Orvo::NotificationContent& c : controller->contents())
        EXPECT_FALSE(c.title.empty() || c.message.empty() || c.iconId.empty());
    ASSERT_EQ(controller->times().size(), 7u);
    // Neither loading nor reading the built-in documents may log a complaint, so a mistake made
    // while editing those resources shows up here.
    EXPECT_EQ(CountLines("Notifications:"), 0u);
    EXPECT_EQ(CountLines("Remote parse time error"), 0u);
    controller->SetupNotificationsWithDelay(0);
    t.Step(70);
    // There are at least 12 texts, so the 7 times set the limit.
    EXPECT_EQ(notes.scheduled().size(), 7u);
}

TEST_F(NotificationTest, CachedDocumentsAreKeptAndReadOnlyOncePerLaunch) {
    SetDocuments(Contents(2), SevenTimes());
    NotificationController* controller = NotificationController::Instance();
    // This frame makes the controller read the first pair of documents before the cache is
    // overwritten below.
    t.Step(1);
    EXPECT_EQ(t.prefs.SaveCount(), 0) << "a filled cache is not replaced";
    // A remote document cached during the launch waits for the next launch.
    SetDocuments(Contents(5), Times(nlohmann::json::parse(R"([{"day":9,"time":"10:00"}])")));
    controller->SetupNotificationsWithDelay(0);
    t.Step(70);
    EXPECT_EQ(controller->contents().size(), 2u);
    // The smaller count of the old pair (2 contents, 7 times) is 2. Reading the new pair would
    // have given 1, from 5 contents and 1 time.
    EXPECT_EQ(notes.scheduled().size(), 2u);
}

// This test does not use the fixture, because each case needs a fresh world and with it a new
// controller that loads the documents again.
TEST(NotificationDocumentsTest, BadDocumentsContributeNoEntries) {
    ClockAndResources clock;
    struct Case {
        std::string contents;
        size_t expected;
    };
    // This is well-formed JSON with 100000 arrays inside one another. Code that handles it with
    // one nested call per level could run out of stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The expected number is the count of contents that survive. Entries that are not objects are
    // dropped, while an object counts even when its fields are missing or have the wrong type, so
    // [{}] gives 1. An id too large for an int, such as 1e20, does not cost the entry its place
    // either.
    const std::vector<Case> cases = {
        {"not json", 0},
        {"[1,2]", 0},
        {"\"text\"", 0},
        {deep, 0},
        {R"({"contents": 5})", 0},
        {R"({"contents": {"id": 1}})", 0},
        {R"({"items": []})", 0},
        {R"({"contents": [1, "x", null, []]})", 0},
        {R"({"contents": [{}]})", 1},
        {R"({"contents": [{"id":"x","title":5,"message":null,"small_icon":[]}, 3]})", 1},
        {R"({"contents": [{"id":"12","title":"a"}, {"id":1e20,"title":"b"}]})", 2},
    };
    for (const Case& c : cases) {
        // The fake is declared before the world so that it is destroyed after it.
        engine::FakeLocalNotifications fake;
        test::TestWorld w;
        engine::Services::Current().notifications = &fake;
        Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_CONTENTS, c.contents);
        // The deeply nested text is used for the times as well, so both documents go through that
        // case. The other cases get good times, which leaves the contents as the one cause of a
        // difference.
        Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_TIMES,
                                    c.contents == deep ? deep : SevenTimes());
        NotificationController* controller = NotificationController::Instance();
        controller->SetupNotificationsWithDelay(0);
        w.Step(70);
        // The label is cut because the nested document is 200000 characters long and would flood a
        // failure message.
        const std::string label = c.contents.substr(0, 60);
        ASSERT_EQ(controller->contents().size(), c.expected) << label;
        // The seven slots outnumber the contents in these cases, so every content that was kept is
        // scheduled.
        EXPECT_EQ(fake.scheduled().size(), c.expected) << label;
        EXPECT_EQ(fake.channels.size(), 1u) << "the channel is registered anyway: " << label;
        // The old schedule is cancelled even when there is nothing to put in its place.
        EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "cancel_scheduled"), 1) << label;
        EXPECT_EQ(Orvo::PrefsUtils::GetString(Orvo::Consts::PREFS_NOTIFICATION_CONTENTS),
                  c.contents)
            << "a bad cached document is not replaced by the built-in one";
        if (c.expected == 0) {
            EXPECT_GE(CountLines("Notifications: "), 1u) << label;
        }
    }
    // Entries read with their defaults.
    test::TestWorld w;
    // The ids test the conversion: the text "12" becomes 12 and 2.7 is cut to 2. The missing
    // message of the first entry becomes an empty text.
    Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_CONTENTS,
                                R"({"contents": [{"id":"12","title":"a"}, {"id":2.7}]})");
    Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_TIMES,
                                R"({"times": [{"day":1}, 5, "x"]})");
    NotificationController* controller = NotificationController::Instance();
    // No fake was put in place for this world, so the test stops after loading and asks for no
    // set-up.
    w.Step(1);
    ASSERT_EQ(controller->contents().size(), 2u);
    EXPECT_EQ(controller->contents()[0].id, 12);
    EXPECT_EQ(controller->contents()[0].message, "");
    EXPECT_EQ(controller->contents()[1].id, 2);
    EXPECT_EQ(controller->times().size(), 1u) << "entries that are not objects are skipped";
}

TEST_F(NotificationTest, NoDocumentsAnywhereSchedulesNothingButStillCancels) {
    // The two resources are unusable in different ways: the contents exist but are empty, while
    // the times do not exist at all. The log message checked at the end belongs to the second way.
    engine::Resources::Override("notification_contents", std::string());
    engine::Resources::Override("notification_times", std::nullopt);
    NotificationController* controller = Launch();
    EXPECT_TRUE(controller->contents().empty());
    EXPECT_TRUE(controller->times().empty());
    EXPECT_TRUE(notes.scheduled().empty());
    EXPECT_EQ(notes.channels.size(), 1u);
    EXPECT_TRUE(std::count(notes.calls.begin(), notes.calls.end(), "cancel_scheduled"));
    EXPECT_TRUE(engine::Log::Contains("the built-in resource notification_times is missing"));
}

TEST_F(NotificationTest, OpenedFromNotificationWithFirebaseAlreadyReady) {
    // An empty intent is enough. Its presence, not its content, tells the controller that a
    // notification opened the game.
    notes.intent = engine::NotificationIntent{};
    AddGameManager();
    t.firebase.Resolve(engine::DependencyStatus::Available);
    SetDocuments(Contents(1), SevenTimes());
    NotificationController::Instance()->SetupNotificationsWithDelay(2);
    // The set-up is due after about 120 frames, and the registered channel shows that it has run.
    // The limit of 200 keeps the test from hanging if it never does. Inside the loop the count is
    // checked before the step, so an event sent too early is caught.
    for (int frame = 0; frame < 200 && notes.channels.empty(); ++frame) {
        EXPECT_EQ(CountEvents(t.firebase.events(), "open_app_from_notification"), 0u);
        t.Step();
    }
    EXPECT_EQ(CountEvents(t.firebase.events(), "open_app_from_notification"), 1u)
        << "sent in the frame the set-up checks the opening intent";
    EXPECT_TRUE(engine::Log::Contains("Open app from notification!!!"));
    // Five more seconds must not send the event again.
    t.Step(300);
    EXPECT_EQ(CountEvents(t.firebase.events(), "open_app_from_notification"), 1u);
}

TEST_F(NotificationTest, OpenedFromNotificationWaitsForFirebaseAndSendsOnce) {
    notes.intent = engine::NotificationIntent{};
    AddGameManager();
    SetDocuments(Contents(1), SevenTimes());
    NotificationController* controller = NotificationController::Instance();
    // Both set-ups find the same opening intent, and still just one event may come of it.
    controller->SetupNotificationsWithDelay(1);
    controller->SetupNotificationsWithDelay(2); // a second set-up in the same launch
    // After 10 seconds both set-ups are over, which the two channel registrations confirm. The
    // event has to wait without being lost or doubled.
    t.Step(600);
    EXPECT_EQ(notes.channels.size(), 2u);
    EXPECT_TRUE(t.firebase.events().empty()) << "Firebase is not ready: nothing is sent";
    t.firebase.Resolve(engine::DependencyStatus::Available);
    t.Step();
    EXPECT_EQ(CountEvents(t.firebase.events(), "open_app_from_notification"), 1u)
        << "sent in the first frame after Firebase became ready";
    t.Step(300);
    EXPECT_EQ(CountEvents(t.firebase.events(), "open_app_from_notification"), 1u);
}

// notes.intent is left unset and Firebase is ready, so the missing intent is the one reason for
// sending nothing.
TEST_F(NotificationTest, NotOpenedFromNotificationSendsNothing) {
    AddGameManager();
    t.firebase.Resolve(engine::DependencyStatus::Available);
    Launch();
    t.Step(120);
    EXPECT_EQ(CountEvents(t.firebase.events(), "open_app_from_notification"), 0u);
}

// Two launches on the same data folder with the desktop stand-in.
struct NotificationDesktopTest : ::testing::Test {
    ClockAndResources clock;
    std::filesystem::path dir;

    NotificationDesktopTest() {
        // The running test's name is part of the path, so the tests of this fixture do not share a
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("tilvara-notifications-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by a run that ended before its destructor would otherwise look like an
        // earlier launch.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~NotificationDesktopTest() override { std::filesystem::remove_all(dir); }

    nlohmann::json ReadFile() const {
        std::ifstream in(dir / "notifications.json");
        std::stringstream bytes;
        bytes << in.rdbuf();
        // With exceptions turned off, parse returns a discarded value for bad text. A missing file
        // reads as empty text and ends the same way.
        return nlohmann::json::parse(bytes.str(), nullptr, false);
    }
    std::vector<std::string> FireTimes() const {
        std::vector<std::string> out;
        const nlohmann::json doc = ReadFile();
        // Before the first launch there is no file, so the result is an empty list, which matches
        // the empty "before" that the first RunLaunch gets.
        if (!doc.is_object())
            return out;
        for (const nlohmann::json& n : doc["scheduled"])
            out.push_back(n["fireTime"].get<std::string>());
        return out;
    }
    // One run of the game: its own world, preference store and stand-in.
    void RunLaunch(const std::string& times, const std::vector<std::string>& before) {
        test::TestWorld w;
        engine::DesktopLocalNotifications desktop(dir);
        engine::Services::Current().notifications = &desktop;
        EXPECT_EQ(desktop.scheduled().size(), before.size()) << "the previous launch's schedule";
        EXPECT_EQ(FireTimes(), before) << "untouched until the set-up";
        // The preference store is new in each launch, so the documents have to be set again. With
        // four contents, at most four slots are used.
        Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_CONTENTS, Contents(4));
        Orvo::PrefsUtils::SetString(Orvo::Consts::PREFS_NOTIFICATION_TIMES, times);
        NotificationController::Instance()->SetupNotificationsWithDelay(15);
        // 900 frames for the 15 s delay, then 70 for the second between the cancel and the new
        // schedule.
        w.Step(15 * 60 + 70);
        EXPECT_EQ(Orvo::DescribeNotifications(), ReadFile()["scheduled"]);
    }
};

TEST_F(NotificationDesktopTest, SecondLaunchReplacesTheFirstLaunchsSchedule) {
    RunLaunch(SevenTimes(), {});
    // The first four slots are taken in document order, so 9 March (day 4) comes after 4 April
    // (day 30).
    const std::vector<std::string> first = {"2024-03-05T09:00:00", "2024-03-06T19:15:30",
                                            "2024-04-04T23:59:59", "2024-03-09T12:00:00"};
    EXPECT_EQ(FireTimes(), first);

    const nlohmann::json doc = ReadFile();
    EXPECT_EQ(doc["channel"]["id"], "tilvara_notification_channel_0");
    // This reference points into doc, so doc has to outlive it.
    const nlohmann::json& entry = doc["scheduled"][0];
    // nlohmann::json keeps object keys sorted, so the expected list is alphabetical whatever order
    // the fields were written in.
    std::vector<std::string> keys;
    for (const auto& [key, value] : entry.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"color", "fireTime", "group", "largeIcon",
                                              "smallIcon", "text", "title"}));
    EXPECT_EQ(entry["color"], nlohmann::json::parse("[0,87,231,255]"));
    EXPECT_EQ(entry["group"], "tilvara_notification_channel_0");
    EXPECT_EQ(entry["largeIcon"], "large_icon_id");

    // The second launch takes place the next morning, so day 2 now counts from 6 March and gives 8
    // March. The fixture's destructor releases this clock setting as well.
    engine::Clock::SetFixed(LocalDateTime{2024, 3, 6, 8, 0, 0});
    RunLaunch(Times(nlohmann::json::parse(R"([{"day":2,"time":"07:45"}])")), first);
    EXPECT_EQ(FireTimes(), std::vector<std::string>{"2024-03-08T07:45:00"});
    for (const auto& file : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(file.path().filename(), "notifications.json") << "no temporary file is left";
}

TEST_F(NotificationDesktopTest, UnreadableFileAndOpeningIntent) {
    {
        // The first entry lacks most of its fields, and the second has a date that does not exist,
        // 30 February, along with a null colour. The last one is complete, and its 29 February is
        // valid because 2024 is a leap year. The enclosing block closes the stream, so the text is
        // on disk before the file is read.
        std::ofstream out(dir / "notifications.json");
        out << R"({"channel":{"id":"x"},"scheduled":[{"title":"a"},
                  {"title":"t","text":"m","smallIcon":"s","largeIcon":"l","group":"g",
                   "fireTime":"2024-02-30T10:00:00","color":null},
                  {"title":"t","text":"m","smallIcon":"s","largeIcon":"l","group":"g",
                   "fireTime":"2024-02-29T10:00:00","color":[1,2,3,4]}]})";
    }
    engine::DesktopLocalNotifications kept(dir);
    ASSERT_EQ(kept.scheduled().size(), 1u) << "entries that cannot be read are dropped";
    EXPECT_EQ(kept.scheduled()[0].fireTime, (LocalDateTime{2024, 2, 29, 10, 0, 0}));
    // Having a stored schedule does not count as being opened from a notification. That has to be
    // set explicitly.
    EXPECT_FALSE(kept.LastNotificationIntent());
    kept.SetOpenedFromNotification(true);
    EXPECT_TRUE(kept.LastNotificationIntent());

    {
        std::ofstream out(dir / "notifications.json");
        out << "{ not json";
    }
    engine::DesktopLocalNotifications fresh(dir);
    EXPECT_TRUE(fresh.scheduled().empty());
    // Cancelling writes the file even though there was nothing to cancel, and so turns the
    // unreadable text into a valid document with an empty schedule.
    fresh.CancelAllScheduledNotifications();
    EXPECT_EQ(ReadFile()["scheduled"], nlohmann::json::array()) << "the file is replaced";
}

} // namespace
