/*
 * Looks texts up in a process-wide chain of sorted catalogues. SetCurrent replaces the chain, and
 * TrView asks its catalogues in order until one has a non-empty text. The views it returns point
 * into the chain's strings or the caller's id, so replacing the chain ends the life of the former.
 */
#include "platform/text/Catalog.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace {

std::vector<Catalog>& Chain() {
    static std::vector<Catalog> chain;
    return chain;
}

bool Before(const Catalog::Entry& a, std::string_view context, std::string_view id) {
    using Key = std::tuple<std::string_view, std::string_view>;
    return Key(a.context, a.id) < Key(context, id);
}

} // namespace

Catalog::Catalog(std::vector<Entry> entries) : m_Entries(std::move(entries)) {
    // The sort must be stable: unique keeps the first of equal neighbours, which is then the entry
    // given first. Find's binary search needs this same order.
    std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.context, a.id) < std::tie(b.context, b.id);
    });
    m_Entries.erase(std::unique(m_Entries.begin(), m_Entries.end(),
                                [](const Entry& a, const Entry& b) {
                                    return a.context == b.context && a.id == b.id;
                                }),
                    m_Entries.end());
}

std::string_view Catalog::Find(std::string_view context, std::string_view id) const {
    auto it = std::lower_bound(
        m_Entries.begin(), m_Entries.end(), std::pair(context, id),
        [](const Entry& e, const std::pair<std::string_view, std::string_view>& key) {
            return Before(e, key.first, key.second);
        });
    if (it == m_Entries.end() || it->context != context || it->id != id)
        return {};
    return it->text;
}

void Catalog::SetCurrent(std::vector<Catalog> chain) {
    Chain() = std::move(chain);
}

const std::vector<Catalog>& Catalog::CurrentChain() {
    return Chain();
}

std::string_view TrView(std::string_view context, std::string_view id) {
    for (const Catalog& catalog : Chain())
        if (std::string_view text = catalog.Find(context, id); !text.empty())
            return text;
    return id;
}

std::string Format(std::string_view pattern, std::string_view arg) {
    std::string out;
    out.reserve(pattern.size() + arg.size());
    for (size_t i = 0; i < pattern.size();) {
        // The argument is appended without being scanned, so a "{0}" inside it stays as text. Near
        // the end compare looks at fewer than three characters and simply fails to match.
        if (pattern.compare(i, 3, "{0}") == 0) {
            out += arg;
            i += 3;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

} // namespace engine
