// The key-value store that keeps everything between runs: 32-bit ints, floats and UTF-8 texts
// under text keys, with an explicit Save. Concrete stores decide what Save does; the
// process-wide current store is set by the app at start-up and by test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/prefs/PrefsData.h"

namespace engine {

class PrefsStore {
public:
    virtual ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A key holds one type at a time: setting it with another type replaces the old value, and
    // getting it as a type it does not hold answers the default.
    int32_t GetInt(const std::string& key, int32_t defaultValue) const;
    void SetInt(const std::string& key, int32_t value);
    float GetFloat(const std::string& key, float defaultValue) const;
    // NaN and infinities cannot be written to the file; they are refused with a warning.
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Makes the current values durable. On failure logs one error line (once per run of
    // failures) and fails, its cause also in SaveError(); the values stay in memory either way.
    virtual Status Save() = 0;
    // The whole store in the file's shape.
    nlohmann::json ToJson() const;
    // Why the last save did not reach lasting storage, in a few words ("No space left on
    // device"); empty while saves succeed.
    const std::string& SaveError() const { return m_SaveError; }

    // The current store is not owned; a store that is destroyed while current clears it.
    static PrefsStore* Current();
    static void SetCurrent(PrefsStore* store);

protected:
    PrefsStore() = default;
    void ReplaceData(PrefsData data) { m_Data = std::move(data); }
    void SetSaveError(std::string reason) { m_SaveError = std::move(reason); }

private:
    PrefsData m_Data;
    std::string m_SaveError;
};

} // namespace engine
