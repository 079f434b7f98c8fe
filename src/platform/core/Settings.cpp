/*
 * Keeps one table of declared keys, each with a built-in value, a current value, help text and
 * bounds, and lets outside input change the current value alone. Keys must be declared before
 * input arrives, since an undeclared one is warned about and dropped. Files and text both pass
 * through Check before anything is stored. The getters answer with an empty value instead of
 * failing, so a misspelt key goes unreported there.
 */
#include "platform/core/Settings.h"

#include <cmath>

#include "platform/core/FileAccess.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"

namespace engine {

std::map<std::string, Settings::Entry, std::less<>>& Settings::Table() {
    // Built on first use, so a declaration made during static initialisation finds the table
    // ready.
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

void Settings::Declare(const std::string& key, nlohmann::json builtIn, std::string help) {
    Entry& e = Table()[key];
    // The copy comes before the move below; the other way round the built-in value would be lost.
    e.builtIn = builtIn;
    e.value = std::move(builtIn);
    e.help = std::move(help);
}

void Settings::DeclareNumber(const std::string& key, double builtIn, double min, double max,
                             std::string help) {
    // Declare creates the entry, whose bounds are infinite until they are set here.
    Declare(key, builtIn, std::move(help));
    Entry& e = Table()[key];
    e.min = min;
    e.max = max;
}

Status Settings::Check(const std::string& key, const Entry& entry, const nlohmann::json& value) {
    if (!SameType(entry.builtIn, value))
        return Status::Failed("settings: \"" + key + "\" must be a " +
                              std::string(entry.builtIn.type_name()) + ", not a " +
                              std::string(value.type_name()));
    if (value.is_number()) {
        const double number = value.get<double>();
        // Both bounds are allowed values. With the default infinite bounds this refuses only
        // numbers that are not finite.
        if (!std::isfinite(number) || number < entry.min || number > entry.max) {
            std::string range;
            // JSON cannot write infinity, so an open maximum gets its own wording: bounds 1 and 60
            // read "from 1.0 to 60.0", 1 without a maximum reads "1.0 or more".
            if (std::isfinite(entry.max))
                range = "from " + nlohmann::json(entry.min).dump() + " to " +
                        nlohmann::json(entry.max).dump();
            else
                range = nlohmann::json(entry.min).dump() + " or more";
            return Status::Failed("settings: \"" + key + "\" must be a finite number " + range +
                                  ", not " + value.dump());
        }
    }
    return {};
}

bool Settings::SameType(const nlohmann::json& a, const nlohmann::json& b) {
    // The JSON library types 30 and 30.0 differently, so a built-in 30.0 would otherwise refuse a
    // plain 30.
    if (a.is_number() && b.is_number())
        return true;
    return a.type() == b.type();
}

Status Settings::Apply(const nlohmann::json& document) {
    if (!document.is_object())
        return Status::Failed("settings: the document is not a JSON object");
    auto& table = Table();
    // The first pass only checks, so one bad value leaves every setting as it was, including good
    // keys listed before it.
    for (const auto& [key, value] : document.items()) {
        auto it = table.find(key);
        if (it == table.end())
            continue;
        if (Status fits = Check(key, it->second, value); !fits)
            return fits;
    }
    for (const auto& [key, value] : document.items()) {
        auto it = table.find(key);
        if (it == table.end()) {
            Log::Warning("settings: unknown key \"" + key + "\" ignored");
            continue;
        }
        it->second.value = value;
    }
    return {};
}

Status Settings::ApplyFile(const std::string& path) {
    const FileRead read = ReadFileBounded(path, MAX_FILE_BYTES);
    if (read.state != FileState::Regular)
        return Status::Failed("--settings: cannot read " + ReadProblem(path, read));
    nlohmann::json document = ParseOutsideJson(read.bytes);
    if (document.is_discarded())
        return Status::Failed("--settings: " + path + " is not valid JSON");
    // The path is put in front of the reason from Apply, which knows only the key.
    if (Status applied = Apply(document); !applied)
        return Status::Failed("--settings: " + path + ": " + applied.error());
    return {};
}

Status Settings::SetFromText(const std::string& key, const std::string& text) {
    auto it = Table().find(key);
    if (it == Table().end()) {
        Log::Warning("settings: unknown key \"" + key + "\" ignored");
        // Unknown keys count as success, as they do in Apply.
        return {};
    }
    nlohmann::json value;
    const nlohmann::json& builtIn = it->second.builtIn;
    if (builtIn.is_string()) {
        // Text for a string key is taken as it stands, without quotes: 42 or true stays text.
        value = text;
    } else {
        // The last argument turns off exceptions; malformed text comes back as a discarded value
        // instead.
        value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded() || !SameType(builtIn, value))
            return Status::Failed("settings: \"" + key + "\" must be a " +
                                  std::string(builtIn.type_name()));
        if (Status fits = Check(key, it->second, value); !fits)
            return fits;
    }
    it->second.value = std::move(value);
    return {};
}

std::string Settings::GetString(std::string_view key) {
    auto it = Table().find(key);
    return (it != Table().end() && it->second.value.is_string())
               ? it->second.value.get<std::string>()
               : std::string();
}

double Settings::GetNumber(std::string_view key) {
    auto it = Table().find(key);
    return (it != Table().end() && it->second.value.is_number()) ? it->second.value.get<double>()
                                                                 : 0.0;
}

bool Settings::GetBool(std::string_view key) {
    auto it = Table().find(key);
    return it != Table().end() && it->second.value.is_boolean() && it->second.value.get<bool>();
}

bool Settings::IsDeclared(std::string_view key) {
    return Table().count(key) > 0;
}

std::string Settings::Describe() {
    std::string out;
    // The map is sorted, so the keys come out in order, with their defaults and not their current
    // values.
    for (const auto& [key, e] : Table())
        out += "  " + key + " (" + e.builtIn.type_name() + ", default " + e.builtIn.dump() +
               "): " + e.help + "\n";
    return out;
}

void Settings::ResetToBuiltIn() {
    for (auto& [key, e] : Table())
        e.value = e.builtIn;
}

} // namespace engine
