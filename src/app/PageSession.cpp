// The whole file is the web build's: a desktop build compiles it to nothing.
#if defined(__EMSCRIPTEN__)

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>

#include "app/App.h"
#include "app/Launch.h"
#include "app/MotionSetting.h"
#include "app/Session.h"
#include "content/DesignerData.h"
#include "foundation/Consts.h"
#include "game/GameManager.h"
#include "harness/StateDocument.h"
#include "harness/TouchPoints.h"
#include "platform/audio/SoundBank.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Motion.h"
#include "platform/core/Paths.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/services/DesktopFirebase.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/Links.h"
#include "platform/text/Locale.h"
#include "platform/text/TextShaper.h"
#include "platform/web/PageReader.h"
#include "platform/web/WebPage.h"
#include "reader/ReaderMirror.h"
#include "scenes/GameData.h"
#include "screens/GUIRating.h"

namespace Orvo::app {
namespace {

// How long one animation frame spends on start-up work beyond its own.
constexpr double START_UP_SLICE_SECONDS = 0.008;

// Only names made of these are repeated in log lines; the query is anyone's text.
bool PlainKey(const std::string& key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

engine::web::ReaderArea AreaOf(reader::Box box) {
    return {box.x, box.y, box.width, box.height};
}

// The reader's mirror goes to the page's DOM.
class PageReaderSink final : public reader::ReaderSink {
public:
    void Captions(std::string_view board, std::string_view tray) override {
        engine::web::ReaderCaptions(board, tray);
    }
    void Layout(int width, int height, reader::Box board,
                std::span<const reader::Box> slots) override {
        std::array<engine::web::ReaderArea, 3> areas{};
        for (size_t i = 0; i < areas.size() && i < slots.size(); ++i)
            areas[i] = AreaOf(slots[i]);
        engine::web::ReaderLayout(width, height, AreaOf(board), areas);
    }
    void BoardShown(bool shown) override { engine::web::ReaderBoardShown(shown); }
    void Cell(int index, std::string_view label) override { engine::web::ReaderCell(index, label); }
    void Slot(int slot, std::string_view label, bool enabled, bool picked) override {
        engine::web::ReaderSlot(slot, label, enabled, picked);
    }
    void Scores(std::string_view label) override { engine::web::ReaderScores(label); }
    void Button(int index, std::string_view label, reader::Box box, int pressed) override {
        engine::web::ReaderButton(index, label, AreaOf(box), pressed);
    }
    void ButtonCount(int count) override { engine::web::ReaderButtonCount(count); }
    void Text(int index, std::string_view text) override { engine::web::ReaderText(index, text); }
    void TextCount(int count) override { engine::web::ReaderTextCount(count); }
    void Announce(std::string_view line) override { engine::web::ReaderAnnounce(line); }
};

// The reader of the page: its sink and its mirror, made once and kept while the page lives.
struct PageReader {
    PageReaderSink sink;
    reader::ReaderMirror mirror;
    PageReader(engine::World& world, engine::InputSystem& input) : mirror(world, input, sink) {}
};

// Build settings from the page address's query (?ad_fill=0), each read as its declared type.
// An address (a key ending in "_url") is taken only on the page's own site: a shared link
// could otherwise point the game's configuration, icons and buttons anywhere.
void ApplyPageSettings(const std::vector<std::pair<std::string, std::string>>& query) {
    const std::string ownSite = engine::web::PageOrigin() + "/";
    for (const auto& [key, value] : query) {
        // The page itself reads the language it is asked for.
        if (key.starts_with("prefs_") || key == "lang")
            continue;
        if (!PlainKey(key) || !engine::Settings::IsDeclared(key)) {
            engine::Log::Warning(
                "page query: " + (PlainKey(key) ? "unknown key \"" + key + "\"" : "a key") +
                " ignored");
            continue;
        }
        if (key.ends_with("_url") && !value.starts_with(ownSite)) {
            engine::Log::Warning("page query: \"" + key +
                                 "\" must be an address on this page's own site; ignored");
            continue;
        }
        // These two texts are checked when the services start, where a bad one would stop
        // the game: a page address is told no at once instead.
        std::optional<bool> motion;
        std::string why;
        if ((key == "firebase_status" && !engine::ParseDependencyStatus(value)) ||
            (key == "sign_in" && !engine::DesktopGameServices::ParseSignIn(value)) ||
            (key == SETTING_REDUCE_MOTION && !ParseMotionSetting(value, motion, why))) {
            engine::Log::Warning("page query: \"" + key + "\" takes no such value; ignored");
            continue;
        }
        if (engine::Status set = engine::Settings::SetFromText(key, value); !set)
            engine::Log::Warning("page query: " + set.error() + "; ignored");
    }
    // A browser has no store app to hand a store address to: unless the query named a page
    // of this site, the rate button opens the store's web page for the app.
    if (engine::Settings::GetString(SETTING_STORE_URL).empty()) {
        const engine::Result<std::string> page = engine::Links::DesktopAddress(StoreAddress());
        if (page)
            if (engine::Status set = engine::Settings::SetFromText(SETTING_STORE_URL, *page); !set)
                engine::Log::Warning("page: " + set.error());
    }
}

// Whole-number preferences preset from the query (?prefs_shown_tutorial=1): only these keys,
// and only while the player has no value of their own, so a link never overwrites a score.
void PresetPagePrefs(engine::PrefsStore& prefs,
                     const std::vector<std::pair<std::string, std::string>>& query) {
    const std::array<const std::string*, 5> keys = {
        &Consts::PREFS_SHOWN_TUTORIAL, &Consts::PREFS_SOUND_SWITCH, &Consts::PREFS_RATED_5_STARS,
        &Consts::PREFS_HIGH_SCORE, &Consts::PREFS_LAST_SCORE};
    for (const auto& pair : query) {
        const std::string& key = pair.first;
        const std::string& value = pair.second;
        if (!key.starts_with("prefs_"))
            continue;
        if (std::none_of(keys.begin(), keys.end(),
                         [&](const std::string* k) { return *k == key; })) {
            engine::Log::Warning(
                "page query: " +
                (PlainKey(key) ? "\"" + key + "\" is no preset preference" : std::string("a key")) +
                "; ignored");
            continue;
        }
        int32_t number = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc() || end != value.data() + value.size()) {
            engine::Log::Warning("page query: \"" + key + "\" must be a whole number; ignored");
            continue;
        }
        if (!prefs.HasKey(key))
            prefs.SetInt(key, number);
    }
}

// Hands the session to the page's frame loop, which keeps it until the page goes away.
void RunInPage(std::unique_ptr<Session> owned) {
    Session* session = owned.release();
    engine::web::SetStateProvider([session] {
        nlohmann::json state = BuildStateDocument(*session->rt.world);
        state["touchPoints"] = DescribeTouchPoints(*session->rt.world);
        return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    });
    engine::web::OnVisibilityChange([session](bool visible) {
        // The browser may tear a hidden page down without another frame: the focus loss, and
        // the save it makes, happen inside the browser's event. Nothing is drawn while hidden.
        if (visible) {
            session->rt.world->QueueFocus(true);
            engine::web::ResumeFrames();
        } else {
            session->rt.world->DeliverFocusNow(false);
            engine::web::PauseFrames();
        }
    });
    engine::web::FollowSafeArea();
    // Reduced motion follows the browser's wish unless the reduce_motion setting decided.
    std::optional<bool> decided;
    std::string motionError;
    if (ParseMotionSetting(engine::Settings::GetString(SETTING_REDUCE_MOTION), decided,
                           motionError) &&
        !decided)
        engine::web::FollowReducedMotion([](bool reduce) {
            if (reduce != engine::Motion::Reduced())
                engine::Log::Debug(reduce ? "Motion: reduced, as the browser asks"
                                          : "Motion: full, as the browser asks");
            engine::Motion::SetReduced(reduce);
        });
    auto* page = new PageReader(*session->rt.world, *session->rt.input);
    reader::ReaderMirror* mirror = &page->mirror;
    engine::web::OnReaderPress({[mirror](int row, int column) { mirror->PressCell(row, column); },
                                [mirror](int slot) { mirror->PressSlot(slot); },
                                [mirror](int index) { mirror->PressButton(index); }});
    engine::web::RunFrames(
        [session, mirror, opened = false, audioOpened = false, loading = true]() mutable {
            // Start-up's long work runs in slices, one per animation frame, so that the page
            // never holds the browser's thread for long: the renderer, the pictures before the
            // first frame, the sounds after it (silent until they are all made), then the audio
            // device.
            if (!opened) {
                opened = true;
                if (engine::Status finished = session->rt.backend->FinishOpening(); !finished) {
                    engine::Log::Error(finished.error());
                    engine::web::StopFrames("The game cannot start: " + finished.error());
                }
                return;
            }
            if (!GameData::Ready()) {
                GameData::Prepare(START_UP_SLICE_SECONDS);
                return;
            }
            // An animation frame runs the frames that are due: none while the world is idle and
            // its picture still, so a still page neither steps nor draws.
            const bool started = session->frame >= 1;
            std::string error;
            int due = session->rt.backend->FramesDue(session->rt.world->SecondsToNextWork());
            bool running = true;
            int ran = 0;
            while (running && due-- > 0) {
                mirror->BeforeFrame(session->frame);
                running = session->Step(error);
                mirror->AfterFrame();
                ++ran;
            }
            // The reader follows what the frames changed; a still page costs it nothing.
            if (ran > 0 || mirror->pending())
                mirror->Publish();
            // The page says "Loading…" until the game's first picture is up.
            if (loading && session->rt.backend->presentedFrames() > 0) {
                loading = false;
                engine::web::HideStatus();
                // The language's font is not needed for the first picture: it comes now.
                engine::web::FetchLanguageFonts();
            }
            if (running && started && !audioOpened &&
                engine::SoundBank::ContinueLoading(START_UP_SLICE_SECONDS)) {
                audioOpened = true;
                session->rt.audio->Open();
            }
            if (running)
                return;
            if (!error.empty())
                engine::Log::Error(error);
            Leave(*session->rt.world);
            engine::web::StopFrames("The game has ended. Reload the page to play again.");
        });
}

// A page cannot start: the message goes over the page as well as to the console.
int FailInPage(const std::string& message) {
    engine::web::StopFrames("The game cannot start: " + message);
    return Fail(message);
}

} // namespace

int RunApp(const std::vector<std::string>& args) {
    MountDesignerData();
    engine::web::SendLinesToConsole();
    engine::Result<Launch> read = ReadLaunch(args);
    if (!read)
        return FailInPage(read.error());
    Launch& launch = *read;
    if (launch.answered)
        return 0;
    const std::vector<std::pair<std::string, std::string>> query = engine::web::QueryPairs();
    ApplyPageSettings(query);

    std::unique_ptr<Session> session = NewSession(launch);
    Runtime& rt = session->rt;
    // The page keeps nothing in a data folder: its preferences are in local storage.
    const std::filesystem::path dataDir = engine::DefaultDataDir();
    rt.pagePrefs = std::make_unique<engine::WebPrefsStore>("tilvara.prefs");
    // What the store could not read it has logged; the game plays on with what it read.
    static_cast<void>(rt.pagePrefs->Load());
    PresetPagePrefs(*rt.pagePrefs, query);
    engine::PrefsStore::SetCurrent(rt.pagePrefs.get());
    engine::Clock::SetFixed(launch.options.clock);
    // The page chose its language and fetched its catalogue before the game started.
    const std::string language = engine::web::PageLanguage();
    if (std::string catalogue = engine::web::PageCatalogue(); !catalogue.empty())
        engine::Locale::AddCatalogue(language, std::move(catalogue));
    launch.languageLine = UseLanguage({language});
    // Until its fonts arrive, a text they are needed for waits instead of showing boxes.
    if (engine::web::PageHasFonts())
        engine::TextShaper::Get().ExpectLanguageFonts();
    if (engine::Status world = OpenWorld(*session); !world)
        return FailInPage(world.error());

    rt.backend = std::make_unique<engine::SdlBackend>();
    if (engine::Status opened = OpenBackend(*session, dataDir); !opened) {
        engine::web::StopFrames("The game cannot start: " + opened.error());
        std::fprintf(stderr, "tilvara: %s\n", opened.error().c_str());
        return 1;
    }
    // The audio device opens once the sounds are made (RunInPage).
    OpenInputAndSound(*session, false);
    engine::DesktopLinks::Options links;
    links.opener = "a new tab";
    links.launcher = [](const std::vector<std::string>& argv) {
        return engine::web::OpenInNewTab(argv.back());
    };
    // The page is hidden while the player is on the new tab and shown when they come back: a
    // made-up leave and return on top would be a second return, taken for an ordinary one.
    links.movesFocus = false;
    if (engine::Status services = OpenServices(*session, dataDir, launch.seed, links); !services)
        return FailInPage(services.error());
    if (engine::Status started = StartScene(*session, launch); !started)
        return FailInPage(started.error());
    RunInPage(std::move(session));
    return 0;
}

} // namespace Orvo::app

#endif
