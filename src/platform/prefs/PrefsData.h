// The whole preference document as a value: three typed maps and their JSON form
// {"int":{...},"float":{...},"string":{...}}. Every store keeps one in memory; the file store
// reads and writes its JSON.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace engine {

// How a lenient read settles values that the document gives twice: a score key keeps the
// greater of two integers, and never reads below 0; any other key keeps its first value.
struct PrefsReadRules {
    std::vector<std::string> scoreKeys;
};

struct PrefsData {
    std::map<std::string, int32_t> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;

    bool Contains(const std::string& key) const;
    // Removes `key` from all three members.
    void Erase(const std::string& key);

    // All three members are always present; floats are written so they read back bit-identical.
    nlohmann::json ToJson() const;
    // Accepts only the exact document shape; a failure describes the first fault found.
    static Result<PrefsData> FromJson(const nlohmann::json& document);
    // Reads the document's text key by key: a value of the wrong type, an unknown member or a
    // repeated key is left out (or settled by `rules`) and described in `dropped`, one line
    // each, while the rest is kept. Fails only when the text as a whole is unusable: not JSON,
    // nested deeper than 64, or a root that is not an object.
    static Result<PrefsData> FromText(const std::string& text, const PrefsReadRules& rules = {},
                                      std::vector<std::string>* dropped = nullptr);
};

} // namespace engine
