#include "foundation/PrefsUtils.h"

#include "platform/prefs/PrefsStore.h"

namespace Orvo {
namespace {

// With no store installed (a narrow test), reads give defaults and writes are dropped.
engine::PrefsStore* Store() {
    return engine::PrefsStore::Current();
}

} // namespace

int32_t PrefsUtils::GetInt(const std::string& key, int32_t defaultValue) {
    return Store() ? Store()->GetInt(key, defaultValue) : defaultValue;
}

void PrefsUtils::SetInt(const std::string& key, int32_t value) {
    if (Store())
        Store()->SetInt(key, value);
}

bool PrefsUtils::GetBool(const std::string& key, bool defaultValue) {
    // Compares with 1 instead of testing for non-zero: a stored 2 reads as false, even when the
    // default is true. With no store the default passes through as 1 or 0 and comes back
    // unchanged.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PrefsUtils::SetBool(const std::string& key, bool state) {
    SetInt(key, state ? 1 : 0);
}

float PrefsUtils::GetFloat(const std::string& key, float defaultValue) {
    return Store() ? Store()->GetFloat(key, defaultValue) : defaultValue;
}

void PrefsUtils::SetFloat(const std::string& key, float value) {
    if (Store())
        Store()->SetFloat(key, value);
}

std::string PrefsUtils::GetString(const std::string& key, const std::string& defaultValue) {
    return Store() ? Store()->GetString(key, defaultValue) : defaultValue;
}

void PrefsUtils::SetString(const std::string& key, const std::string& value) {
    if (Store())
        Store()->SetString(key, value);
}

// With no store installed, every key counts as absent.
bool PrefsUtils::HasKey(const std::string& key) {
    return Store() && Store()->HasKey(key);
}

void PrefsUtils::DeleteKey(const std::string& key) {
    if (Store())
        Store()->DeleteKey(key);
}

// Takes no key, so it is not limited to one setting. Like the setters and DeleteKey, it does not
// call Save itself.
void PrefsUtils::DeleteAll() {
    if (Store())
        Store()->DeleteAll();
}

void PrefsUtils::Save() {
    // A save that fails is the store's to report (once, in the log and the save notice); the
    // game plays on with its values in memory.
    if (Store())
        static_cast<void>(Store()->Save());
}

} // namespace Orvo
