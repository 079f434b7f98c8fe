/*
 * Keeps the typed values in one in-memory PrefsData and holds the process-wide pointer to the
 * current store. A setter erases the key from the other two maps before writing its own, and a
 * getter looks only in the map of its type. Nothing here reaches storage, so changes wait for a
 * concrete store's Save.
 */
#include "platform/prefs/PrefsStore.h"

#include <cmath>

#include "platform/core/Log.h"

namespace engine {
namespace {

// Not owned. The destructor resets it when the store it points to goes away, so Current() then
// answers null and not a dangling pointer.
PrefsStore* currentStore = nullptr;

template <typename Map>
auto Find(const Map& map, const std::string& key, const typename Map::mapped_type& defaultValue) {
    const auto it = map.find(key);
    return it == map.end() ? defaultValue : it->second;
}

} // namespace

PrefsStore::~PrefsStore() {
    if (currentStore == this)
        currentStore = nullptr;
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    return Find(m_Data.ints, key, defaultValue);
}

void PrefsStore::SetInt(const std::string& key, int32_t value) {
    m_Data.floats.erase(key);
    m_Data.strings.erase(key);
    m_Data.ints.insert_or_assign(key, value);
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    return Find(m_Data.floats, key, defaultValue);
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    // This check comes before the erases, so a refused value leaves what the key already held, of
    // any type.
    if (!std::isfinite(value)) {
        Log::Warning("Prefs: refused a non-finite float for key \"" + key + "\"");
        return;
    }
    m_Data.ints.erase(key);
    m_Data.strings.erase(key);
    m_Data.floats.insert_or_assign(key, value);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return Find(m_Data.strings, key, defaultValue);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    m_Data.ints.erase(key);
    m_Data.floats.erase(key);
    m_Data.strings.insert_or_assign(key, value);
}

bool PrefsStore::HasKey(const std::string& key) const {
    return m_Data.Contains(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
    m_Data.Erase(key);
}

void PrefsStore::DeleteAll() {
    m_Data = PrefsData();
}

nlohmann::json PrefsStore::ToJson() const {
    return m_Data.ToJson();
}

PrefsStore* PrefsStore::Current() {
    return currentStore;
}

void PrefsStore::SetCurrent(PrefsStore* store) {
    currentStore = store;
}

} // namespace engine
