#include "platform/web/WebPrefsStore.h"

#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"

namespace engine {
namespace {

// JavaScript: kept as written, since C++ formatting would change its operators.
// clang-format off
// 0: read, `out` holds the text (null when nothing is stored); 1: storage cannot be used.
EM_JS(int, StorageGet, (const char* key, char** out), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        HEAPU32[out >> 2] = text == null ? 0 : allocateUTF8(text);
        return 0;
    } catch (e) {
        return 1;
    }
});

// Null on success, else the browser's reason (a full quota, storage switched off).
EM_JS(char*, StorageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.name ? e.name : e));
    }
});
// clang-format on

std::string TakeText(char* text) {
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

} // namespace

WebPrefsStore::WebPrefsStore(std::string key) : m_Key(std::move(key)) {}

Status WebPrefsStore::Load() {
    ReplaceData(PrefsData());
    char* raw = nullptr;
    if (StorageGet(m_Key.c_str(), &raw) != 0) {
        Log::Error("Prefs: the browser's storage cannot be read; starting with empty preferences");
        return Status::Failed("the browser's storage cannot be read");
    }
    if (!raw)
        return {};
    const std::string text = TakeText(raw);
    Result<PrefsData> data = PrefsData::FromText(text);
    if (data) {
        ReplaceData(std::move(data).value());
        return {};
    }
    const std::string& fault = data.error();
    // The unreadable document is kept beside the key, never dropped.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const std::string aside = m_Key + ".bad-" + std::to_string(seconds);
    const std::string moveError = TakeText(StorageSet(aside.c_str(), text.c_str()));
    Log::Error("Prefs: the stored preferences are unreadable (" + fault + "); " +
               (moveError.empty() ? "kept them as " + aside
                                  : "could not keep them as " + aside + ": " + moveError) +
               "; starting with empty preferences");
    return Status::Failed("the stored preferences are unreadable (" + fault + ")");
}

Status WebPrefsStore::Save() {
    const std::string bytes =
        ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string error = TakeText(StorageSet(m_Key.c_str(), bytes.c_str()));
    if (error.empty()) {
        if (m_Failing)
            Log::Debug("Prefs: saving to the browser's storage works again");
        m_Failing = false;
        SetSaveError({});
        return {};
    }
    // Storage that refuses once refuses every save alike: say it once.
    if (!m_Failing)
        Log::Error("Prefs: could not save to the browser's storage: " + error);
    m_Failing = true;
    SetSaveError(error);
    return Status::Failed("could not save to the browser's storage: " + error, error);
}

} // namespace engine
