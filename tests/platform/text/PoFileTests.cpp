// The PO reader: the entries a translation shows, the ones it leaves out, and the files it
// refuses with the line that is wrong.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/PoFile.h"

namespace {

using engine::ParsePo;

TEST(PoFileTest, ReadsContextsEscapesAndContinuedStringsAndTheHeadersLanguage) {
    // The text is escaped twice, once for C++ and once for PO, so \\n here is an escape that the
    // reader has to resolve. The last msgid also begins with an empty string, but its continuation
    // lines make it "Clear a line,\nfeel fine". Whether an entry is the header can therefore be
    // judged only after its strings are joined.
    const std::string text = "# A translator's note\n"
                             "msgid \"\"\n"
                             "msgstr \"\"\n"
                             "\"Language: pt-BR\\n\"\n"
                             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                             "\n"
                             "#. Where it shows\n"
                             "#: src/screens/MenuLayout.cpp:12\n"
                             "msgctxt \"quit popup\"\n"
                             "msgid \"Yes\"\n"
                             "msgstr \"Sim\"\n"
                             "\n"
                             "msgid \"\"\n"
                             "\"Clear a line,\\n\"\n"
                             "\"feel fine\"\n"
                             "msgstr \"Limpe uma linha,\\n\\\"leve\\\" \\\\ fácil\"\n";
    std::string error;
    const auto file = ParsePo(text, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->language, "pt-BR");
    // The header supplies the language and is not counted as an entry.
    ASSERT_EQ(file->entries.size(), 2u);
    EXPECT_EQ(file->entries[0].context, "quit popup");
    EXPECT_EQ(file->entries[0].id, "Yes");
    EXPECT_EQ(file->entries[0].text, "Sim");
    EXPECT_EQ(file->entries[1].context, "");
    EXPECT_EQ(file->entries[1].id, "Clear a line,\nfeel fine");
    EXPECT_EQ(file->entries[1].text, "Limpe uma linha,\n\"leve\" \\ fácil");
}

TEST(PoFileTest, LeavesOutWhatTheGameMustNotShow) {
    // The entries are separate, so one that cannot be shown does not stop the reader from keeping
    // the next. "Close" comes twice, first damaged and then sound, and its c-format flag is no
    // reason to leave it out.
    const std::string text = "msgid \"Rate now\"\nmsgstr \"\"\n\n"               // untranslated
                             "#, fuzzy\nmsgid \"No thanks\"\nmsgstr \"Nee\"\n\n" // fuzzy
                             "#~ msgid \"Old\"\n#~ msgstr \"Alt\"\n\n"           // obsolete
                             "msgid \"one\"\nmsgid_plural \"many\"\n"            // plural forms
                             "msgstr[0] \"eins\"\nmsgstr[1] \"viele\"\n\n"
                             "msgid \"Close\"\nmsgstr \"Schlie\xC3\"\n\n" // broken UTF-8
                             "#, c-format\nmsgid \"Close\"\nmsgstr \"Schließen\"\n";
    std::string error;
    const auto file = ParsePo(text, error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->entries.size(), 1u);
    EXPECT_EQ(file->entries[0].text, "Schließen");
    // The untranslated and the obsolete entry are left out without being counted, and the plural
    // entry counts once despite its two strings.
    EXPECT_EQ(file->skipped, 3); // fuzzy, plural, broken UTF-8
}

TEST(PoFileTest, RefusesABrokenFileNamingItsLine) {
    // Lines are counted from 1. The wrong charset in the last case refuses the whole file, unlike
    // a single damaged text, which is only skipped.
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"msgid \"a\"\nmsgstr \"b\n", "line 2"},                 // an unclosed string
        {"msgid \"a\"\nmsgstr \"b\"\nmsgfoo \"c\"\n", "line 3"}, // an unknown keyword
        {"msgstr \"b\"\n", "line 1"},                            // msgstr before msgid
        {"\"stray\"\n", "line 1"},                               // a string of no keyword
        {"msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1"},            // an unknown escape
        {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", "line"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left from an earlier one cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(ParsePo(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(PoFileTest, Utf8CheckRefusesOverlongSurrogateAndCutSequences) {
    EXPECT_TRUE(engine::IsUtf8("plain, Ünïcödé, 日本語, 𝄞"));
    // In order: an overlong form of the slash, the surrogate U+D800, a three-byte sequence cut
    // after two bytes, U+110000, which lies one past the last code point, and a byte that never
    // occurs in UTF-8.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE6\x97", "\xF4\x90\x80\x80", "\xFF"})
        EXPECT_FALSE(engine::IsUtf8(bad)) << bad;
}

} // namespace
