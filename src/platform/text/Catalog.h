// The texts the player sees, in the player's language. Code names every such text by its
// English (and, where one English text has two uses, a context), and Tr answers the
// translation of the language in use, or the English when it has none, so a player never sees
// a missing text. Keys, event names and log lines are never passed through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Catalog {
public:
    struct Entry {
        std::string context;
        std::string id;
        std::string text;
    };

    Catalog() = default;
    // Entries in any order; a later entry with the same context and id is dropped.
    explicit Catalog(std::vector<Entry> entries);

    // The translation, or an empty view when there is none.
    [[nodiscard]] std::string_view Find(std::string_view context, std::string_view id) const;
    size_t size() const { return m_Entries.size(); }
    const std::vector<Entry>& entries() const { return m_Entries; }

    // The catalogues Tr reads, the language's own first and then those it falls back to.
    static void SetCurrent(std::vector<Catalog> chain);
    static const std::vector<Catalog>& CurrentChain();

private:
    std::vector<Entry> m_Entries; // sorted by context, then id
};

// The text to show for `id` (in `context`): a view of the catalogue's text or of `id` itself,
// valid while the current catalogue stays; looking it up allocates nothing.
[[nodiscard]] std::string_view TrView(std::string_view context, std::string_view id);
[[nodiscard]] inline std::string_view TrView(std::string_view id) {
    return TrView({}, id);
}
[[nodiscard]] inline std::string Tr(std::string_view context, std::string_view id) {
    return std::string(TrView(context, id));
}
[[nodiscard]] inline std::string Tr(std::string_view id) {
    return std::string(TrView({}, id));
}

// Marks a text of a table for the catalogue; the table's user looks it up with Tr or TrView.
constexpr const char* TrLater(const char* id) {
    return id;
}
// The same for a text with a context; the table's user passes the context to Tr itself.
constexpr const char* TrLater(const char* /*context*/, const char* id) {
    return id;
}

// `pattern` with every "{0}" replaced by `arg`.
[[nodiscard]] std::string Format(std::string_view pattern, std::string_view arg);

} // namespace engine
