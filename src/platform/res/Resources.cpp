/*
 * Finds text by name, first among the overrides and then in the mounted table, scanned entry by
 * entry up to its null key. The result is a view, not a copy, so it lasts only as long as the
 * override or table bytes behind it.
 */
#include "platform/res/Resources.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, std::optional<std::string>, std::less<>>& Overrides() {
    static std::map<std::string, std::optional<std::string>, std::less<>> overrides;
    return overrides;
}

// Holds just the end marker, so look-ups find nothing before a mount or after mounting null.
const res::EmbeddedFile NO_FILES[] = {{nullptr, nullptr, nullptr, 0}};
const res::EmbeddedFile* g_Files = NO_FILES;

std::string_view BaseName(std::string_view key) {
    size_t slash = key.rfind('/');
    return slash == std::string_view::npos ? key : key.substr(slash + 1);
}

} // namespace

void Resources::Mount(const res::EmbeddedFile* files) {
    g_Files = files ? files : NO_FILES;
}

std::optional<std::string_view> Resources::LoadText(std::string_view name) {
    auto& overrides = Overrides();
    // Overrides match the exact name asked for: one set under a full key does not affect a look-up
    // by base name.
    if (auto it = overrides.find(name); it != overrides.end()) {
        if (!it->second)
            return std::nullopt;
        return std::string_view(*it->second);
    }
    const res::EmbeddedFile* byBaseName = nullptr;
    int baseMatches = 0;
    for (const res::EmbeddedFile* f = g_Files; f->key; ++f) {
        if (name == f->key || name == f->path)
            return std::string_view(reinterpret_cast<const char*>(f->bytes), f->size);
        if (BaseName(f->key) == name) {
            byBaseName = f;
            ++baseMatches;
        }
    }
    // With a/x and b/x mounted, x matches twice and gives none, while a/x returns from the loop.
    if (baseMatches == 1)
        return std::string_view(reinterpret_cast<const char*>(byBaseName->bytes), byBaseName->size);
    return std::nullopt;
}

std::vector<std::string> Resources::Keys() {
    std::vector<std::string> keys;
    for (const res::EmbeddedFile* f = g_Files; f->key; ++f)
        keys.emplace_back(f->key);
    return keys;
}

void Resources::Override(std::string name, std::optional<std::string> text) {
    Overrides()[std::move(name)] = std::move(text);
}

void Resources::ClearOverrides() {
    Overrides().clear();
}

} // namespace engine
