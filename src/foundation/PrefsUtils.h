// The game's thin wrapper around the preference store. A set is visible to every later get
// at once; Save() makes the changes so far lasting. True/false is stored as 1 or 0.
#pragma once

#include <cstdint>
#include <string>

namespace Orvo {

class PrefsUtils {
public:
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetInt(const std::string& key, int32_t value);
    // True only if the stored integer (or the default, given as 1 or 0) is exactly 1.
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetBool(const std::string& key, bool state);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

} // namespace Orvo
