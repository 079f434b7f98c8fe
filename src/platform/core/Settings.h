// Build settings: values fixed for a build (service addresses, identifiers, stand-in
// behaviour) that a `--settings` file may override. Every key is declared with its type
// and built-in value; an unknown key in a file is warned about and ignored, so older builds
// accept newer files.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace engine {

class Settings {
public:
    enum class Type { String, Number, Bool };

    // Declares a key with its built-in value (its JSON type fixes the key's type).
    static void Declare(const std::string& key, nlohmann::json builtIn, std::string help);
    // Declares a number that must be finite and lie in [min, max]; a value outside is refused
    // like a value of the wrong type.
    static void DeclareNumber(const std::string& key, double builtIn, double min, double max,
                              std::string help);
    // Applies a settings document; fails, naming the problem, when the document is not an
    // object or a known key has a value of the wrong type (nothing is applied).
    static Status Apply(const nlohmann::json& document);
    // A settings file is a few dozen keys: a file larger than this is refused.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;
    // Applies the settings file at `path`; it must be a regular file of at most MAX_FILE_BYTES.
    static Status ApplyFile(const std::string& path);
    // Sets one key from text (a number, true/false, or a string), as the web page's query does.
    static Status SetFromText(const std::string& key, const std::string& text);

    static std::string GetString(std::string_view key);
    static double GetNumber(std::string_view key);
    static bool GetBool(std::string_view key);
    static bool IsDeclared(std::string_view key);
    // Every declared key with its built-in value and help text, for --help and the README.
    static std::string Describe();
    // Back to the built-in values (tests).
    static void ResetToBuiltIn();

private:
    struct Entry {
        nlohmann::json builtIn;
        nlohmann::json value;
        std::string help;
        double min = -std::numeric_limits<double>::infinity();
        double max = std::numeric_limits<double>::infinity();
    };
    static std::map<std::string, Entry, std::less<>>& Table();
    static bool SameType(const nlohmann::json& a, const nlohmann::json& b);
    // Whether `value` is acceptable for `key`; the reason names the key.
    static Status Check(const std::string& key, const Entry& entry, const nlohmann::json& value);
};

} // namespace engine
