#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/backend/Letterbox.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/services/AppendFile.h"
#include "platform/text/TextShaper.h"

namespace engine::web {
namespace {

struct PageHooks {
    std::function<void()> frame;
    std::function<void(bool)> visibility;
    std::function<std::string()> state;
    // The last visibility delivered: the page starts visible.
    bool visible = true;
    // Whether the frame loop runs (set up and not stopped for good), and whether it waits.
    bool running = false;
    bool paused = false;
    std::string stateText;
};

PageHooks& Hooks() {
    static PageHooks hooks;
    return hooks;
}

void Frame(void*) {
    if (Hooks().frame)
        Hooks().frame();
}

// JavaScript: kept as written, since C++ formatting would change its operators.
// clang-format off
// The query as a JSON array of [key, value] texts, decoded by the browser.
EM_JS(char*, QueryJson, (), {
    var pairs = [];
    new URLSearchParams(window.location.search).forEach(function(value, key) {
        pairs.push([ key, value ]);
    });
    return allocateUTF8(JSON.stringify(pairs));
});

EM_JS(char*, OriginText, (), { return allocateUTF8(window.location.origin); });

EM_JS(char*, LanguageText, (), { return allocateUTF8(window.tilvaraLanguage || 'en'); });

EM_JS(char*, CatalogueText, (), { return allocateUTF8(window.tilvaraCatalogue || ""); });

EM_JS(int, FontsToCome, (), {
    const fonts = window.tilvaraFonts || {};
    return fonts.regular || fonts.bold ? 1 : 0;
});

// Each font is fetched (the service worker keeps it for later starts) and copied into the
// game's memory; a font that cannot be fetched leaves the language's texts in the built-in
// font, and the console says why.
EM_JS(void, FetchFonts, (), {
    const fonts = window.tilvaraFonts || {};
    [['regular', 0], ['bold', 1]].forEach(function(entry) {
        const url = fonts[entry[0]];
        if (!url)
            return;
        fetch(url)
            .then(function(response) {
                if (!response.ok)
                    throw new Error(response.status + ' ' + response.statusText);
                return response.arrayBuffer();
            })
            .then(function(buffer) {
                const bytes = new Uint8Array(buffer);
                const at = _malloc(bytes.length);
                HEAPU8.set(bytes, at);
                _tilvara_language_font(at, bytes.length, entry[1]);
                _free(at);
            })
            .catch(function(error) {
                console.warn('The font ' + url + ' did not come: ' + error);
                _tilvara_language_font_failed(entry[1]);
            });
    });
});

EM_JS(void, WatchVisibility, (), {
    const report = function(visible) {
        Module['_tilvara_page_visibility'](visible ? 1 : 0);
    };
    document.addEventListener(
        'visibilitychange', function() { report(document.visibilityState == 'visible'); });
    // A page that is torn down while shown (a reload, a closed tab) is hidden first.
    window.addEventListener(
        'pagehide', function() { report(false); });
    // A frozen page (a background tab the browser stops) may be discarded without another
    // event; one that resumes is shown again if it is visible.
    document.addEventListener(
        'freeze', function() { report(false); });
    document.addEventListener(
        'resume', function() { report(document.visibilityState == 'visible'); });
    window.addEventListener(
        'pageshow', function(event) {
            if (event.persisted)
                report(true);
        });
});

// The opener is cleared afterwards because window.open with "noopener" returns null, which would
// look like a blocked pop-up.
EM_JS(int, OpenTab, (const char* url), {
    const opened = window.open(UTF8ToString(url), '_blank');
    if (!opened)
        return 0;
    opened.opener = null;
    return 1;
});

EM_JS(void, InstallStateHook, (), {
    window.tilvaraState = function() {
        return JSON.parse(UTF8ToString(_tilvara_state_json()));
    };
});

EM_JS(void, ShowStatus, (const char* text), {
    const line = document.getElementById('status');
    if (line) {
        line.textContent = UTF8ToString(text);
        line.style.display = 'block';
    }
});

EM_JS(void, HideStatusLine, (), {
    const line = document.getElementById('status');
    if (line)
        line.style.display = 'none';
});

EM_JS(void, ConsoleLog, (const char* text, int length, int level), {
    const line = UTF8ToString(text, length);
    if (level == 2)
        console.error(line);
    else if (level == 1)
        console.warn(line);
    else
        console.debug(line);
});

// The page's safe-area insets, read from its probe element (whose padding is
// env(safe-area-inset-*)), relative to the canvas, in CSS pixels, with the canvas's size.
EM_JS(void, WatchSafeArea, (), {
    var probe = document.getElementById('safe-area-probe');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'safe-area-probe';
        document.body.appendChild(probe);
    }
    const report = function() {
        const style = getComputedStyle(probe);
        const box = Module['canvas'].getBoundingClientRect();
        const inset = function(value, edge) { return Math.max(0, (parseFloat(value) || 0) - edge); };
        Module['_tilvara_page_safe_area'](
            inset(style.paddingLeft, box.left), inset(style.paddingTop, box.top),
            inset(style.paddingRight, window.innerWidth - box.right),
            inset(style.paddingBottom, window.innerHeight - box.bottom), box.width, box.height);
    };
    window.addEventListener('resize', report);
    window.addEventListener('orientationchange', report);
    report();
});
// clang-format on

} // namespace

void RunFrames(std::function<void()> frame) {
    Hooks().frame = std::move(frame);
    Hooks().running = true;
    Hooks().paused = false;
    // Zero frames a second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
}

void StopFrames(const std::string& message) {
    emscripten_cancel_main_loop();
    Hooks().running = false;
    ShowStatus(message.c_str());
}

void HideStatus() {
    HideStatusLine();
}

void PauseFrames() {
    if (!Hooks().running || Hooks().paused)
        return;
    Hooks().paused = true;
    emscripten_pause_main_loop();
}

void ResumeFrames() {
    if (!Hooks().running || !Hooks().paused)
        return;
    Hooks().paused = false;
    emscripten_resume_main_loop();
}

void FollowSafeArea() {
    WatchSafeArea();
}

std::vector<std::pair<std::string, std::string>> QueryPairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    char* text = QueryJson();
    // With exceptions off, text that does not parse gives a discarded value, which fails the array
    // test below and yields no pairs.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    std::free(text);
    if (!document.is_array())
        return pairs;
    for (const nlohmann::json& pair : document) {
        // The limit counts kept pairs: of 70 pairs with 3 oversized near the start, the first 64
        // of the other 67 are returned.
        if (pairs.size() >= MAX_QUERY_PAIRS)
            break;
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            continue;
        std::string key = pair[0].get<std::string>();
        std::string value = pair[1].get<std::string>();
        // Sizes are UTF-8 bytes, so 1024 bytes pass and 1025 drop the whole pair.
        if (key.size() > MAX_QUERY_TEXT || value.size() > MAX_QUERY_TEXT)
            continue;
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

std::string PageLanguage() {
    char* text = LanguageText();
    std::string language = text ? text : "en";
    std::free(text);
    return language;
}

std::string PageCatalogue() {
    char* text = CatalogueText();
    std::string catalogue = text ? text : "";
    std::free(text);
    return catalogue;
}

void FetchLanguageFonts() {
    FetchFonts();
}

bool PageHasFonts() {
    return FontsToCome() != 0;
}

std::string PageOrigin() {
    char* text = OriginText();
    std::string origin = text ? text : "";
    std::free(text);
    return origin;
}

void OnVisibilityChange(std::function<void(bool visible)> changed) {
    // Read before the assignment below, which would make it false each time a callback is given.
    const bool first = !Hooks().visibility;
    Hooks().visibility = std::move(changed);
    if (first)
        WatchVisibility();
}

void SetStateProvider(std::function<std::string()> provider) {
    const bool first = !Hooks().state;
    Hooks().state = std::move(provider);
    if (first)
        InstallStateHook();
}

Status OpenInNewTab(const std::string& url) {
    if (OpenTab(url.c_str()))
        return {};
    return Status::Failed("the browser did not open a new tab");
}

void ConsoleLine(std::string_view line, ConsoleLevel level) {
    ConsoleLog(line.data(), static_cast<int>(line.size()), static_cast<int>(level));
}

void SendLinesToConsole() {
    Log::SetSink([](LogLevel level, std::string_view message) {
        ConsoleLine(message, level == LogLevel::Error     ? ConsoleLevel::Error
                             : level == LogLevel::Warning ? ConsoleLevel::Warning
                                                          : ConsoleLevel::Debug);
    });
    AppendFile::SetSink([](const std::filesystem::path& file, std::string_view line) {
        ConsoleLine(file.filename().string() + ": " + std::string(line));
    });
}

} // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void tilvara_page_visibility(int visible) {
    engine::web::PageHooks& hooks = engine::web::Hooks();
    // Hiding and tearing down can both report 0 for one departure; the second report stops here.
    if ((visible != 0) == hooks.visible)
        return;
    hooks.visible = visible != 0;
    if (hooks.visibility)
        hooks.visibility(hooks.visible);
}

// The page's insets and the canvas's size, in CSS pixels: the picture's part clear of them
// becomes the screen's safe area.
EMSCRIPTEN_KEEPALIVE void tilvara_page_safe_area(float left, float top, float right, float bottom,
                                                 float width, float height) {
    using namespace engine;
    const Vec2 game{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    Screen::SetSafeArea(SafeAreaInGame({left, top, right, bottom}, {width, height}, game));
}

// A font of the page's language arrived: `size` bytes at `bytes`, copied before the call
// returns.
EMSCRIPTEN_KEEPALIVE void tilvara_language_font(const char* bytes, int size, int bold) {
    engine::Log::Debug(std::string("Language font arrived: ") + (bold ? "bold, " : "regular, ") +
                       std::to_string(size) + " bytes");
    engine::TextShaper::Get().AddLanguageFont(bold != 0,
                                              std::string(bytes, static_cast<size_t>(size)));
}

// A font of the page's language could not be fetched: its texts are drawn without it.
EMSCRIPTEN_KEEPALIVE void tilvara_language_font_failed(int bold) {
    engine::Log::Warning(std::string("Language font did not come: ") + (bold ? "bold" : "regular") +
                         "; its texts are drawn without it");
    engine::TextShaper::Get().LanguageFontFailed(bold != 0);
}

// The state document's text, valid until the next call; "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* tilvara_state_json() {
    engine::web::PageHooks& hooks = engine::web::Hooks();
    hooks.stateText = hooks.state ? hooks.state() : "null";
    return hooks.stateText.c_str();
}
}
