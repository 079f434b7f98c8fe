// A reader of gettext PO files, the translations translators' tools write: the entries' context,
// English and translation, and the header's language. Only what the game shows is kept: an
// entry that is fuzzy, untranslated, obsolete or a plural form is left out, as is one whose
// translation is not valid UTF-8, so a flawed file costs its flawed entries alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Catalog.h"

namespace engine {

struct PoFile {
    std::string language; // the header's "Language:", empty when it has none
    std::vector<Catalog::Entry> entries;
    int skipped = 0; // translated entries left out (fuzzy, broken UTF-8, plural forms)
};

// The file's entries, or none when it cannot be read as a PO file at all (a line that is no
// keyword, comment or string; a string that is not closed; a charset other than UTF-8), with
// `error` naming the line.
[[nodiscard]] std::optional<PoFile> ParsePo(std::string_view text, std::string& error);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
[[nodiscard]] bool IsUtf8(std::string_view text);

} // namespace engine
