/*
 * Puts a chosen language into force. Use picks it with ChooseLanguage, parses and filters each
 * catalogue of its chain, then sets the current chain, the current language and the text shaper
 * together. The table, the added catalogues and the current language are process-wide and kept in
 * function-local statics.
 */
#include "platform/text/Locale.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/core/Log.h"
#include "platform/res/Resources.h"
#include "platform/text/Catalog.h"
#include "platform/text/PoFile.h"
#include "platform/text/TextShaper.h"

namespace engine {
namespace {

Language& CurrentLanguage() {
    static Language language;
    return language;
}

int Placeholders(std::string_view text) {
    int count = 0;
    // Moving on by three, the length of "{0}", counts the same places that Format would replace.
    for (size_t at = text.find("{0}"); at != std::string_view::npos; at = text.find("{0}", at + 3))
        ++count;
    return count;
}

std::string ResourceName(std::string_view code) {
    return "locale/" + std::string(code);
}

std::vector<std::pair<std::string, std::string>>& Added() {
    static std::vector<std::pair<std::string, std::string>> added;
    return added;
}

std::optional<std::string_view> CatalogueText(std::string_view code) {
    // Added texts come before the resources, and the first one added for a code wins. The view
    // points into the list, so a later AddCatalogue may invalidate it.
    for (const auto& [added, text] : Added())
        if (added == code)
            return std::string_view(text);
    return Resources::LoadText(ResourceName(code));
}

} // namespace

const Language& Locale::Current() {
    return CurrentLanguage();
}

const std::vector<Language>& Locale::Table() {
    // Read on the first call and kept for the life of the process, failure included, so the
    // resources must be ready before then.
    static const std::vector<Language> table = [] {
        std::string error;
        std::optional<std::vector<Language>> parsed;
        if (auto text = Resources::LoadText("locale/languages"))
            parsed = ParseLanguages(*text, error);
        else
            error = "there is no such resource";
        if (!parsed) {
            Log::Error("Languages: locale/languages: " + error + "; English alone is offered");
            return std::vector<Language>{Language{}};
        }
        return *parsed;
    }();
    return table;
}

bool Locale::HasCatalogue(std::string_view code) {
    return CatalogueText(code).has_value();
}

void Locale::AddCatalogue(std::string code, std::string text) {
    // This only stores the text; the current chain changes at the next Use.
    Added().emplace_back(std::move(code), std::move(text));
}

LanguageChoice Locale::Use(const std::vector<std::string>& wanted) {
    LanguageChoice choice =
        ChooseLanguage(wanted, Table(), [](std::string_view code) { return HasCatalogue(code); });
    std::vector<Catalog> chain;
    std::vector<std::string> loaded;
    for (const std::string& code : choice.chain) {
        const std::optional<std::string_view> text = CatalogueText(code);
        std::string error;
        // HasCatalogue tests presence alone, so a catalogue that was chosen can still fail to
        // parse here. The rest of the chain is loaded all the same.
        std::optional<PoFile> file = text ? ParsePo(*text, error) : std::nullopt;
        if (!file) {
            Log::Error("Languages: the catalogue " + code +
                       " cannot be read: " + (text ? error : std::string("it is missing")));
            continue;
        }
        std::vector<Catalog::Entry> entries;
        entries.reserve(file->entries.size());
        int broken = 0;
        for (Catalog::Entry& e : file->entries) {
            // For "{0} coins", a translation without the mark counts 0 against 1 and is dropped,
            // so the lookup goes on to the next catalogue and at last to the English id.
            if (Placeholders(e.text) != Placeholders(e.id)) {
                ++broken;
                continue;
            }
            entries.push_back(std::move(e));
        }
        if (broken > 0)
            Log::Error("Languages: " + code + ": " + std::to_string(broken) +
                       " translations lose or add a {0} and are shown in English");
        chain.emplace_back(std::move(entries));
        loaded.push_back(code);
    }
    // The caller gets only the codes that were loaded, in the order Tr searches them.
    choice.chain = loaded;
    Catalog::SetCurrent(std::move(chain));
    CurrentLanguage() = choice.language;
    TextShaper::Get().UseLanguage(choice.language.code, choice.language.rightToLeft);
    return choice;
}

void Locale::Reset() {
    // Added catalogues and the table are kept, so a later Use still finds them.
    Catalog::SetCurrent({});
    CurrentLanguage() = Language{};
    TextShaper::Get().UseLanguage("en", false);
}

} // namespace engine
