/*
 * Decides which language and which catalogues to use from a list of wishes. NormalizeLanguageTag
 * brings every spelling to one form, so the other functions can compare codes as plain strings.
 * EnvironmentLanguages gathers the wishes, LanguageFallbacks widens each one step by step, and
 * ChooseLanguage matches the results against the table read by ParseLanguages. Nothing here keeps
 * state between calls.
 */
#include "platform/text/Language.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/JsonDepth.h"

namespace engine {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool Alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Old or other codes of the same language.
std::string_view Canonical(std::string_view language) {
    // The code is compared in lower case, so the caller lowers it first.
    if (language == "iw")
        return "he";
    if (language == "in")
        return "id";
    if (language == "tl")
        return "fil";
    if (language == "no")
        return "nb";
    return language;
}

} // namespace

std::optional<std::vector<Language>> ParseLanguages(std::string_view json, std::string& error) {
    // One bad row refuses the whole document, and the error text is written only on failure.
    const nlohmann::json doc = ParseOutsideJson(json);
    const auto list = doc.is_object() ? doc.find("languages") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        error = "not an object with a \"languages\" array";
        return std::nullopt;
    }
    std::vector<Language> out;
    for (const nlohmann::json& row : *list) {
        // A missing or non-string member reads as empty, as does a row that is not an object; the
        // checks on code and script below then refuse such a row.
        auto text = [&row](const char* key) {
            auto it = row.is_object() ? row.find(key) : row.end();
            return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        Language l;
        l.code = NormalizeLanguageTag(text("code"));
        l.name = text("name");
        l.native = text("native");
        l.script = text("script");
        l.rightToLeft = text("direction") == "rtl";
        // The code must already be in normal form, because lookups compare it with normalised
        // tags: a row "pt_BR" would become "pt-BR" and is refused, as is "zh-TW", whose normal
        // form is "zh-Hant".
        if (l.code.empty() || l.code != text("code") || l.script.size() != 4) {
            error = "a row without a normalised code or a four-letter script: " + row.dump();
            return std::nullopt;
        }
        if (std::any_of(out.begin(), out.end(),
                        [&](const Language& o) { return o.code == l.code; })) {
            error = "the code \"" + l.code + "\" is listed twice";
            return std::nullopt;
        }
        out.push_back(std::move(l));
    }
    return out;
}

std::string NormalizeLanguageTag(std::string_view tag) {
    // A locale name's charset and modifier say nothing of the language.
    tag = tag.substr(0, std::min(tag.find('.'), tag.find('@')));
    if (tag.empty())
        return {};
    if (tag == "C" || tag == "POSIX")
        return "en";
    std::vector<std::string> parts;
    std::string part;
    for (char c : tag) {
        if (c == '-' || c == '_') {
            parts.push_back(part);
            part.clear();
        } else if (Alpha(c) || Digit(c)) {
            part += c;
        } else {
            return {};
        }
    }
    // The last part has no separator after it and is added here, which also means parts[0] exists.
    // Doubled separators leave empty parts, which match neither script nor region below.
    parts.push_back(part);
    const std::string& first = parts[0];
    if (first.size() < 2 || first.size() > 3 || !std::all_of(first.begin(), first.end(), Alpha))
        return {};
    std::string language;
    for (char c : first)
        language += Lower(c);
    language = std::string(Canonical(language));
    std::string script, region;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        // A script counts only before a region, and the first of each wins. Case is set by role:
        // "SR_latn_rs" becomes "sr-Latn-RS". A region may also be three digits, as in "es-419".
        if (p.size() == 4 && script.empty() && region.empty() &&
            std::all_of(p.begin(), p.end(), Alpha)) {
            script = std::string(1, Upper(p[0]));
            for (size_t k = 1; k < 4; ++k)
                script += Lower(p[k]);
        } else if (region.empty() && ((p.size() == 2 && std::all_of(p.begin(), p.end(), Alpha)) ||
                                      (p.size() == 3 && std::all_of(p.begin(), p.end(), Digit)))) {
            for (char c : p)
                region += Upper(c);
        }
        // Variants and extensions do not choose a catalogue.
    }
    // Chinese is written in one of two scripts; a region names which.
    if (language == "zh" && script.empty()) {
        const bool traditional = region == "TW" || region == "HK" || region == "MO";
        script = traditional ? "Hant" : "Hans";
        region.clear();
    }
    std::string out = language;
    if (!script.empty())
        out += "-" + script;
    if (!region.empty())
        out += "-" + region;
    return out;
}

std::vector<std::string>
EnvironmentLanguages(const std::function<const char*(const char*)>& getenv) {
    std::vector<std::string> out;
    auto add = [&out](std::string_view tag) {
        std::string normal = NormalizeLanguageTag(tag);
        // A repeated tag keeps its earlier, more wanted place, and a tag that normalises to
        // nothing is left out.
        if (!normal.empty() && std::find(out.begin(), out.end(), normal) == out.end())
            out.push_back(std::move(normal));
    };
    if (const char* list = getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = getenv(name); value && *value) {
            add(value);
            break;
        }
    return out;
}

std::vector<std::string> LanguageFallbacks(std::string_view tag) {
    std::vector<std::string> out;
    std::string current = NormalizeLanguageTag(tag);
    while (!current.empty()) {
        out.push_back(current);
        const size_t dash = current.rfind('-');
        // The shortened tag is not normalised again, so "zh-Hant" falls back to "zh" and not to
        // "zh-Hans".
        current = dash == std::string::npos ? std::string() : current.substr(0, dash);
    }
    // "zh-Hant-TW" drops its region first, so the script stays while there is one.
    return out;
}

LanguageChoice ChooseLanguage(const std::vector<std::string>& wanted,
                              const std::vector<Language>& table,
                              const std::function<bool(std::string_view)>& available) {
    auto row = [&table](std::string_view code) -> const Language* {
        for (const Language& l : table)
            if (l.code == code)
                return &l;
        return nullptr;
    };
    for (const std::string& tag : wanted) {
        LanguageChoice choice;
        const Language* chosen = nullptr;
        bool english = false;
        for (const std::string& code : LanguageFallbacks(tag)) {
            const Language* known = row(code);
            // A code needs both a table row and a catalogue. The first such code gives the
            // language, and later ones only lengthen the chain: "pt-BR" with a catalogue for "pt"
            // alone gives the language pt and the chain pt.
            if (known && available(code)) {
                chosen = chosen ? chosen : known;
                choice.chain.push_back(code);
            } else if (code == "en") {
                // English is the source: a wish for it is met by the code's own texts.
                english = true;
            }
        }
        if (chosen) {
            choice.language = *chosen;
            return choice;
        }
        // Stopping here keeps a less wanted language from winning: for the wishes "en-US", "de"
        // without an English catalogue, the answer is English even if German has one.
        if (english)
            break;
    }
    // The chain stays empty, so texts come from the code. Without an "en" row the defaults of
    // Language serve.
    LanguageChoice english;
    if (const Language* en = row("en"))
        english.language = *en;
    return english;
}

} // namespace engine
