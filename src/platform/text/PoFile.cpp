/*
 * Reads PO text one line at a time into a single pending entry, which is stored, counted as
 * skipped or dropped when the next entry starts or the text ends. A keyword line opens a string
 * and points `entry.field` at it, and the quoted lines below it are appended through that pointer.
 * The first entry with no context and an empty id is the header, which sets the language and can
 * refuse the whole file. An error in the syntax stops the reading at once, while an entry with bad
 * UTF-8 is only counted.
 */
#include "platform/text/PoFile.h"

#include <cstdint>

namespace engine {
namespace {

// The value of a PO string's body (between its quotes), with its escapes read; false when an
// escape is unknown or the string does not end with a closing quote.
bool Unquote(std::string_view line, std::string& out) {
    // The size test keeps a lone quote from passing as both the opening and the closing one.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"')
        return false;
    // Characters are appended to `out`, never replacing it, which is what joins a string spread
    // over several lines. After a failure `out` keeps the part already read.
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        char c = line[i];
        if (c == '"')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash right before the last quote escapes that quote, so the string is not closed:
        // in "a\" the backslash is at 2, the size is 4, and 2 + 2 >= 4 refuses it.
        if (i + 2 >= line.size())
            return false;
        switch (line[++i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'v':
            out += '\v';
            break;
        default:
            return false;
        }
    }
    return true;
}

// Dropping '\r' lets files with CRLF line ends read like the others.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A header field's value ("Language: de\n..." → "de").
std::string HeaderField(const std::string& header, std::string_view name) {
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find('\n', at);
        if (end == std::string::npos)
            end = header.size();
        std::string_view line(header.data() + at, end - at);
        // The colon must follow the name directly, so "Language" does not match "Language-Team:
        // ...". The strict size test keeps `line[name.size()]` in range.
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':')
            return std::string(Trim(line.substr(name.size() + 1)));
        at = end + 1;
    }
    return {};
}

bool HasCharsetOtherThanUtf8(const std::string& header) {
    const std::string type = HeaderField(header, "Content-Type");
    const size_t at = type.find("charset=");
    if (at == std::string::npos)
        return false;
    // 8 is the length of "charset=". Letters are raised to capitals so that "utf-8" passes too,
    // and CHARSET is the placeholder gettext's templates carry until a translator fills it in.
    std::string charset = type.substr(at + 8);
    for (char& c : charset)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return charset != "UTF-8" && charset != "CHARSET";
}

struct Pending {
    bool any = false;
    bool fuzzy = false;
    bool hasContext = false;
    bool hasPlural = false;
    bool hasId = false;
    bool hasStr = false;
    std::string context, id, str;
    std::string unused; // the strings of plural forms, which the game does not show
    // Points into this same object, at the string the next quoted line extends. Resetting the
    // entry makes it null, so a quoted line is refused until a keyword sets it again.
    std::string* field = nullptr;
};

} // namespace

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + extra and must lie inside the text; this keeps
        // the loop below from reading past the end.
        if (i + static_cast<size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3Fu);
        }
        // The smallest code each length may hold, by number of extra bytes: C0 80 decodes to 0,
        // below 0x80, and is refused as overlong, while C3 A9 gives 0xE9 and passes.
        static constexpr uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
        if (code < MIN[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::optional<PoFile> ParsePo(std::string_view text, std::string& error) {
    PoFile file;
    Pending entry;
    bool headerSeen = false;
    int number = 0;
    // The number is that of the line being read. When `finish` refuses the charset, that is the
    // line that ended the header, not the header's own.
    auto fail = [&](std::string why) {
        error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    // Ends the entry being read; false when the file is refused (a charset other than UTF-8).
    auto finish = [&]() -> bool {
        if (entry.hasId) {
            if (!entry.hasContext && entry.id.empty()) {
                if (!headerSeen && HasCharsetOtherThanUtf8(entry.str))
                    return false;
                if (!headerSeen)
                    file.language = HeaderField(entry.str, "Language");
                // Later entries of the same shape are ignored: they neither change the language
                // nor count as skipped.
                headerSeen = true;
            } else if (entry.hasStr && !entry.str.empty()) {
                if (entry.fuzzy || entry.hasPlural || !IsUtf8(entry.str) || !IsUtf8(entry.id) ||
                    !IsUtf8(entry.context))
                    ++file.skipped;
                else
                    file.entries.push_back({entry.context, entry.id, entry.str});
            } else if (entry.hasPlural) {
                // Plural strings go to `unused` and leave `hasStr` unset, so plural entries are
                // counted here. A plain entry with an empty translation is dropped without being
                // counted.
                ++file.skipped;
            }
        }
        entry = Pending{};
        return true;
    };

    size_t at = 0;
    // `<=` gives an empty text, or the end after a final newline, one last empty line; `at` then
    // becomes size + 1 and the loop stops.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = Trim(text.substr(at, end - at));
        at = end + 1;
        ++number;
        if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        if (line.empty())
            continue;
        if (line.front() == '#') {
            // An obsolete entry ("#~") is a comment to the game.
            if (line.size() > 1 && line[1] == ',') {
                // Flags stand above the entry they describe, so an entry that already has its id
                // is finished first. Otherwise the mark would land on the old entry and be lost
                // with it.
                if (entry.hasId && !finish())
                    return fail("the file is not in UTF-8");
                if (line.find("fuzzy") != std::string_view::npos)
                    entry.fuzzy = true;
            } else if (entry.hasStr && !finish()) {
                // Other comments end an entry only once it has its msgstr, so one between msgid
                // and msgstr does not split it.
                return fail("the file is not in UTF-8");
            }
            continue;
        }
        if (line.front() == '"') {
            if (!entry.field)
                return fail("a string that belongs to no keyword");
            if (!Unquote(line, *entry.field))
                return fail("a string that is not closed or has an unknown escape");
            continue;
        }
        const size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos)
            return fail("a keyword without its string");
        const std::string_view keyword = line.substr(0, space);
        const std::string_view value = Trim(line.substr(space));
        std::string* target = nullptr;
        if (keyword == "msgctxt") {
            // A context opens a new entry, but the msgid after it does not: that one finishes the
            // old entry only when an id is already there.
            if ((entry.hasId || entry.hasContext) && !finish())
                return fail("the file is not in UTF-8");
            entry.hasContext = true;
            target = &entry.context;
        } else if (keyword == "msgid") {
            if (entry.hasId && !finish())
                return fail("the file is not in UTF-8");
            entry.hasId = true;
            target = &entry.id;
        } else if (keyword == "msgid_plural") {
            if (!entry.hasId)
                return fail("msgid_plural before msgid");
            entry.hasPlural = true;
            target = &entry.unused;
        } else if (keyword == "msgstr") {
            if (!entry.hasId)
                return fail("msgstr before msgid");
            entry.hasStr = true;
            target = &entry.str;
        } else if (keyword.substr(0, 7) == "msgstr[") {
            if (!entry.hasId)
                return fail("msgstr before msgid");
            entry.hasPlural = true;
            target = &entry.unused;
        } else {
            return fail("an unknown keyword");
        }
        // Stays set after this line, so the quoted lines that follow extend the same string.
        entry.field = target;
        if (!Unquote(value, *target))
            return fail("a string that is not closed or has an unknown escape");
    }
    // No later line ends the last entry, so it is finished here.
    if (!finish())
        return fail("the file is not in UTF-8");
    return file;
}

} // namespace engine
