// The preference store of the web build, kept in the browser's local storage under one key
// as the same JSON document the desktop keeps in its file. Local storage writes are
// synchronous, so a Save has finished when it returns, also while the page is being hidden.
#pragma once

#include <string>

#include "platform/prefs/PrefsStore.h"

namespace engine {

class WebPrefsStore final : public PrefsStore {
public:
    explicit WebPrefsStore(std::string key);

    // Replaces the values with the stored document, read whole or none stored yet. Fails when
    // storage cannot be read or the document is unreadable (then kept under
    // "<key>.bad-<seconds>"): one error line is logged and the store is empty.
    Status Load();
    Status Save() override;
    const std::string& key() const { return m_Key; }

private:
    std::string m_Key;
    bool m_Failing = false;
};

} // namespace engine
