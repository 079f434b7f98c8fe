// The catalogues of the language in use: a text missing from a region's catalogue comes from
// its parent's, then in English; a translation that loses its placeholder shows the English.
#include <gtest/gtest.h>

#include <string>

#include "platform/res/Resources.h"
#include "platform/text/Catalog.h"
#include "platform/text/Locale.h"

namespace {

// Builds a catalogue whose first entry has an empty msgid, which is how a PO file marks its
// header. The doubled backslash puts the two characters \n into the file, to be read as an escape
// and not as a line break.
std::string Po(const std::string& language, const std::string& entries) {
    return "msgid \"\"\nmsgstr \"Language: " + language + "\\n\"\n\n" + entries;
}

// Overrides and the language in use are shared by the whole process. Undoing them in a destructor
// keeps one test's catalogues out of the next, however the test ends.
struct Overridden {
    ~Overridden() {
        engine::Resources::ClearOverrides();
        engine::Locale::Reset();
    }
};

TEST(LocaleTest, ATextFallsBackThroughTheChainToEnglish) {
    Overridden restore;
    engine::Resources::Override("locale/pt-BR",
                                Po("pt-BR", "msgid \"Rate now\"\nmsgstr \"Avaliar agora\"\n"));
    engine::Resources::Override("locale/pt",
                                Po("pt", "msgid \"Rate now\"\nmsgstr \"Classificar\"\n\n"
                                         "msgid \"No thanks\"\nmsgstr \"Não, obrigado\"\n"));
    // "Rate now" stands in both catalogues with different texts, which shows that the region wins.
    // "No thanks" is only in the parent's, and "Close" is in neither.
    const engine::LanguageChoice choice = engine::Locale::Use({"pt-BR"});
    EXPECT_EQ(choice.language.code, "pt-BR");
    EXPECT_EQ(engine::Tr("Rate now"), "Avaliar agora");
    EXPECT_EQ(engine::Tr("No thanks"), "Não, obrigado");
    EXPECT_EQ(engine::Tr("Close"), "Close");
    EXPECT_EQ(engine::Tr("quit popup", "Yes"), "Yes") << "another context is another text";
}

TEST(LocaleTest, ATranslationThatLosesItsPlaceholderShowsTheEnglish) {
    Overridden restore;
    engine::Resources::Override("locale/de", Po("de", "msgid \"{0} (you)\"\nmsgstr \"(du)\"\n\n"
                                                      "msgid \"Progress can't be saved: {0}\"\n"
                                                      "msgstr \"Nicht gespeichert: {0}\"\n"));
    engine::Locale::Use({"de"});
    // Showing "(du)" would silently drop the name meant for {0}. The check works entry by entry,
    // so the other text of the same catalogue stays translated.
    EXPECT_EQ(engine::Tr("{0} (you)"), "{0} (you)");
    EXPECT_EQ(engine::Format(engine::Tr("Progress can't be saved: {0}"), "disk full"),
              "Nicht gespeichert: disk full");
}

TEST(LocaleTest, AnUnreadableCatalogueLeavesEnglish) {
    Overridden restore;
    // The string on the second line is never closed. That discards the whole catalogue, so the
    // chain ends up empty and even this entry is not used.
    engine::Resources::Override("locale/de", "msgid \"a\"\nmsgstr \"b\n");
    const engine::LanguageChoice choice = engine::Locale::Use({"de"});
    EXPECT_TRUE(choice.chain.empty());
    EXPECT_EQ(engine::Tr("a"), "a");
}

} // namespace
