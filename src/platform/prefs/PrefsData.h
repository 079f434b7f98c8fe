// The whole preference document as a value: three typed maps and their JSON form
// {"int":{...},"float":{...},"string":{...}}. Every store keeps one in memory; the file store
// reads and writes its JSON.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

struct PrefsData {
    std::map<std::string, int32_t> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;

    bool Contains(const std::string& key) const;
    // Removes `key` from all three members.
    void Erase(const std::string& key);

    // All three members are always present; floats are written so they read back bit-identical.
    nlohmann::json ToJson() const;
    // Accepts only the exact document shape. On failure returns nothing and describes the first
    // fault found in `error`.
    [[nodiscard]] static std::optional<PrefsData> FromJson(const nlohmann::json& document,
                                                           std::string& error);
    // The same from the document's text; text that is not JSON is an error too.
    [[nodiscard]] static std::optional<PrefsData> FromText(const std::string& text,
                                                           std::string& error);
};

} // namespace engine
