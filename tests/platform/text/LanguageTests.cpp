// Which language the game speaks: locale names and tags read the way the table writes them,
// the environment's variables in their order of strength, and the chain a choice falls back
// through to English.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/text/Language.h"

namespace {

using engine::ChooseLanguage;
using engine::Language;
using engine::NormalizeLanguageTag;

TEST(LanguageTest, NormalisesLocaleNamesAndTags) {
    // The encoding after a dot and the modifier after an @ are dropped, underscores become hyphens
    // and letter case is put right. Chinese is told apart by script: TW gives Hant, CN or no
    // region gives Hans, and a region stays only beside a script that was written out, as in
    // zh-Hant-HK. The old code iw becomes he, no becomes nb, and a private part starting at x is
    // cut off.
    const std::pair<const char*, const char*> cases[] = {{"pt_BR.UTF-8", "pt-BR"},
                                                         {"de_DE@euro", "de-DE"},
                                                         {"zh_TW", "zh-Hant"},
                                                         {"zh-CN", "zh-Hans"},
                                                         {"zh", "zh-Hans"},
                                                         {"zh-hant-hk", "zh-Hant-HK"},
                                                         {"iw_IL", "he-IL"},
                                                         {"no", "nb"},
                                                         {"es-419", "es-419"},
                                                         {"C", "en"},
                                                         {"POSIX", "en"},
                                                         {"C.UTF-8", "en"},
                                                         {"", ""},
                                                         {"x", ""},
                                                         {"de;rm -rf", ""},
                                                         {"en-US-x-private", "en-US"}};
    for (const auto& [tag, normal] : cases)
        EXPECT_EQ(NormalizeLanguageTag(tag), normal) << tag;
}

TEST(LanguageTest, TheEnvironmentsListComesFirstThenTheLocaleInForce) {
    // Feeds the function a made-up environment through a lookup that returns null for an unset
    // variable, as getenv does. The lambda owns its copy of the map, so the returned pointers stay
    // valid as long as the lambda does.
    auto wishes = [](std::map<std::string, std::string> env) {
        return engine::EnvironmentLanguages([env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
    };
    using V = std::vector<std::string>;
    // LANGUAGE holds several wishes separated by colons. The locale in force is added after them
    // and does not replace them.
    EXPECT_EQ(wishes({{"LANGUAGE", "pt_BR:es"}, {"LANG", "fr_FR.UTF-8"}}),
              (V{"pt-BR", "es", "fr-FR"}));
    // LC_ALL outweighs LC_MESSAGES, which outweighs LANG; only the strongest counts.
    EXPECT_EQ(wishes({{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "ar"}}),
              (V{"de-DE"}));
    EXPECT_EQ(wishes({{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "ar"}}), (V{"ja-JP"}));
    EXPECT_EQ(wishes({{"LANG", "C.UTF-8"}}), (V{"en"}));
    EXPECT_EQ(wishes({{"LC_ALL", ""}, {"LANG", "hi_IN"}}), (V{"hi-IN"}));
    // With nothing set there are no wishes at all; settling on English is left to ChooseLanguage.
    EXPECT_EQ(wishes({}), V{});
}

TEST(LanguageTest, AChoiceFallsBackThroughItsParentsAndTheNextWishToEnglish) {
    std::vector<Language> table(4);
    table[0].code = "en";
    table[1].code = "pt";
    table[2].code = "pt-BR";
    table[3].code = "ar";
    table[3].rightToLeft = true;
    // The second list plays the part of the catalogues that exist. English is never in it and is
    // still chosen, since it needs no catalogue.
    auto choose = [&](std::vector<std::string> wanted, std::vector<std::string> present) {
        return ChooseLanguage(wanted, table, [present](std::string_view code) {
            return std::find(present.begin(), present.end(), code) != present.end();
        });
    };
    using V = std::vector<std::string>;
    auto c = choose({"pt-BR"}, {"pt", "pt-BR", "ar"});
    EXPECT_EQ(c.language.code, "pt-BR");
    // The chain runs from the most specific catalogue to its parent and leaves English out.
    EXPECT_EQ(c.chain, (V{"pt-BR", "pt"}));
    // With no catalogue for the region, the parent becomes the chosen language itself and not just
    // a fallback.
    c = choose({"pt-BR"}, {"pt", "ar"});
    EXPECT_EQ(c.language.code, "pt");
    EXPECT_EQ(c.chain, V{"pt"});
    // A language the game has no catalogue for gives way to the next wish.
    c = choose({"sv", "ar-EG"}, {"pt", "ar"});
    // sv has neither a table row nor a catalogue, and ar-EG is reached through its parent ar,
    // whose row also supplies the writing direction.
    EXPECT_EQ(c.language.code, "ar");
    EXPECT_TRUE(c.language.rightToLeft);
    // A wish for English ends the search, though later wishes have catalogues.
    c = choose({"en-GB", "ar"}, {"pt", "ar"});
    EXPECT_EQ(c.language.code, "en");
    // An empty chain means that texts are shown in English as they stand in the code.
    EXPECT_TRUE(c.chain.empty());
    c = choose({}, {"pt", "ar"});
    EXPECT_EQ(c.language.code, "en");
}

TEST(LanguageTest, TheTableRefusesRowsItCannotUse) {
    std::string error;
    EXPECT_TRUE(engine::ParseLanguages(
        R"({"languages":[{"code":"ar","name":"Arabic","script":"Arab","direction":"rtl"}]})",
        error));
    // In order: a root that is not an object, a code written with an underscore, a script name of
    // five letters instead of four, and the same code twice.
    for (const char* bad :
         {R"([])", R"({"languages":[{"code":"pt_BR","script":"Latn"}]})",
          R"({"languages":[{"code":"de","script":"Latin"}]})",
          R"({"languages":[{"code":"de","script":"Latn"},{"code":"de","script":"Latn"}]})"})
        EXPECT_FALSE(engine::ParseLanguages(bad, error)) << bad;
}

} // namespace
