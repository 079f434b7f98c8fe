// The language in use: chosen once at start from the player's wish, with its catalogues loaded
// from the resources ("locale/CODE", the PO files of data/locale/) and made current for Tr. The
// direction and the script of the language tell the text shaper and the screens' layout how
// to write and where to put things.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Language.h"

namespace engine {

class Locale {
public:
    // The language in use (English until Use is called).
    static const Language& Current();
    static bool RightToLeft() { return Current().rightToLeft; }

    // The languages of "locale/languages"; English alone when the table is missing or broken.
    static const std::vector<Language>& Table();
    // Whether there is a catalogue for the code: in the resources ("locale/CODE") or added.
    static bool HasCatalogue(std::string_view code);
    // A catalogue that came from outside the resources (a page fetches its language's).
    static void AddCatalogue(std::string code, std::string text);

    // Chooses among `wanted` (most wanted first), loads the choice's catalogues and makes them
    // current. A catalogue that cannot be read is left out with one error line; a translation
    // that loses or adds a "{0}" is left out too, so the English shows there.
    static LanguageChoice Use(const std::vector<std::string>& wanted);
    // Back to English with no catalogue (tests).
    static void Reset();
};

} // namespace engine
