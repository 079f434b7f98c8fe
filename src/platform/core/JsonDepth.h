// A guard for readers of JSON from outside (files, downloads, stored texts): a document
// nested deeper than any the game writes is refused before a tree is built, since building,
// copying and freeing a deep tree recurse once per level.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

constexpr int MAX_JSON_DEPTH = 64;

// True when no array or object in `text` lies deeper than `limit` levels. Brackets inside
// strings do not count. The text need not be valid JSON: the parser judges the rest.
constexpr bool JsonDepthWithin(std::string_view text, int limit = MAX_JSON_DEPTH) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Parses outside JSON: a discarded value when the text is not JSON or nested too deep.
inline nlohmann::json ParseOutsideJson(std::string_view text) {
    if (!JsonDepthWithin(text))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace engine
