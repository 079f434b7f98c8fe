// The web build's session in a page: build settings and preset preferences from the page
// address's query, and the page's own frame loop, which keeps the session until the page goes
// away. Only the web build has these.
#pragma once

#if defined(__EMSCRIPTEN__)

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace Orvo::app {

struct Session;

// Build settings from the page address's query (?ad_fill=0), each read as its declared type.
void ApplyPageSettings(const std::vector<std::pair<std::string, std::string>>& query);

// Whole-number preferences preset from the query (?prefs_shown_tutorial=1).
void PresetPagePrefs(engine::PrefsStore& prefs,
                     const std::vector<std::pair<std::string, std::string>>& query);

// Hands the session to the page's frame loop. Returns at once with 0.
int RunInPage(std::unique_ptr<Session> owned);

} // namespace Orvo::app

#endif
