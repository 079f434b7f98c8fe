// What the web build needs from the page it runs in: the frame loop on the browser's
// animation frames, the address's query, the page's visibility, opening an address in a new
// tab, console lines, and window.tilvaraState() for tests and bug reports.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace engine::web {

// Calls `frame` once per animation frame of the page, from now until the page goes away.
// Returns at once; the caller keeps nothing on its stack that `frame` uses.
void RunFrames(std::function<void()> frame);
// Ends the frames for good, if they run, and shows `message` over the page.
void StopFrames(const std::string& message);
// Takes away the page's status line ("Loading…"), once the game's first picture is up.
void HideStatus();
// A hidden page draws nothing: its frames wait until ResumeFrames.
void PauseFrames();
void ResumeFrames();

// Keeps the screen's safe area on the part of the game's picture clear of the page's
// env(safe-area-inset-*) (a notch, rounded corners, system bars): read now and again at
// every resize of the page.
void FollowSafeArea();

// The page address's query as decoded (key, value) pairs, in their order. Keys or values
// longer than MAX_QUERY_TEXT and pairs after the first MAX_QUERY_PAIRS are dropped.
constexpr std::size_t MAX_QUERY_PAIRS = 64;
constexpr std::size_t MAX_QUERY_TEXT = 1024;
std::vector<std::pair<std::string, std::string>> QueryPairs();

// The language the page chose (its ?lang=, else the first of the browser's languages with a
// catalogue on the site, else "en") and that language's catalogue, which the page fetched
// before the game started (empty for English).
std::string PageLanguage();
std::string PageCatalogue();
// Fetches the page's language's fonts (after the game's first picture: they are not needed
// for it to start) and hands each, as it arrives, to the text shaper. Does nothing when the
// language has none.
void FetchLanguageFonts();
// Whether the page's language has fonts to fetch (the regular and the bold one).
bool PageHasFonts();

// The page's origin ("https://example.org"), as the browser has it.
std::string PageOrigin();

// Runs `changed(false)` when the page is hidden, frozen or torn down (synchronously, inside
// the browser's event, so what it saves is stored before the page can go) and
// `changed(true)` when it is shown or resumed again. Repeated events of the same kind are
// delivered once.
void OnVisibilityChange(std::function<void(bool visible)> changed);

// What window.tilvaraState() answers: the text `provider` returns, parsed as JSON.
void SetStateProvider(std::function<std::string()> provider);

// Opens `url` in a new browsing context without access to this page. Fails when the browser
// refuses (a blocked pop-up).
Status OpenInNewTab(const std::string& url);

// One line on the browser's console, at its level: diagnostics at debug, which browsers
// hide unless asked (console.debug), warnings and errors at theirs.
enum class ConsoleLevel { Debug, Warning, Error };
void ConsoleLine(std::string_view line, ConsoleLevel level = ConsoleLevel::Debug);
// Sends the log's lines and the lines of the data folder's files to the console from now on:
// a page's standard error would be one more warning per line, and it has no data folder that
// outlives it. Each log line goes at its own level; a file's line follows the file's name
// ("analytics.jsonl: {...}").
void SendLinesToConsole();

} // namespace engine::web
