// Checks a saved board before any cell is filled: a document of the wrong shape is discarded
// whole, so a damaged save never half-fills the board.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/JsonRead.h"

namespace Orvo {

// True when `root` is a saved board: an object whose optional "grid" is an array of objects
// with optional 32-bit integer "coordX", "coordY" (0..7) and "type". Otherwise `error` says why.
bool ValidateSavedBoard(const nlohmann::json& root, std::string& error);

inline int SavedInt(const nlohmann::json& entry, const char* key) {
    return json::MemberInt(entry, key, 0);
}

} // namespace Orvo
