// Which language the game speaks: the table of languages it knows (data/locale/languages.json),
// the player's wish (the environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG, a page's
// browser languages, or --lang), and the chain of catalogues a choice falls back through
// (pt-BR, then pt, then the English of the code).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Language {
    std::string code = "en"; // a language tag: "de", "pt-BR", "zh-Hans"
    std::string name = "English";
    std::string native = "English";
    std::string script = "Latn"; // ISO 15924: "Latn", "Arab", "Jpan", …
    bool rightToLeft = false;
};

// The table's languages in its order, or none when it is not the document it should be.
[[nodiscard]] std::optional<std::vector<Language>> ParseLanguages(std::string_view json,
                                                                  std::string& error);

// A locale name or language tag in the form the table uses: "pt_BR.UTF-8" → "pt-BR",
// "zh_TW" → "zh-Hant", "iw" → "he"; "C" and "POSIX" → "en"; empty when it names nothing.
[[nodiscard]] std::string NormalizeLanguageTag(std::string_view tag);

// The tags the player's environment asks for, most wanted first: LANGUAGE's list, then the
// locale in force for messages (LC_ALL, else LC_MESSAGES, else LANG). `getenv` reads one
// variable (null when unset).
[[nodiscard]] std::vector<std::string>
EnvironmentLanguages(const std::function<const char*(const char*)>& getenv);

// The tags a tag falls back through, itself first: "zh-Hant-TW" → zh-Hant-TW, zh-Hant, zh.
[[nodiscard]] std::vector<std::string> LanguageFallbacks(std::string_view tag);

struct LanguageChoice {
    Language language;              // the language in use (English when nothing else fits)
    std::vector<std::string> chain; // the codes with a catalogue to look in, in order
};

// The first wanted language for which a catalogue exists (`available`), with the chain of the
// catalogues it falls back through before the English of the code.
[[nodiscard]] LanguageChoice ChooseLanguage(const std::vector<std::string>& wanted,
                                            const std::vector<Language>& table,
                                            const std::function<bool(std::string_view)>& available);

} // namespace engine
