/*
 * Walks a parsed save from the root to its grid entries and stops at the first mismatch, leaving
 * the reason in the error text. On success that text is not touched.
 */
#include "board/SavedBoardReader.h"

namespace Orvo {

bool ValidateSavedBoard(const nlohmann::json& root, std::string& error) {
    if (!root.is_object()) {
        error = "the root is not an object";
        return false;
    }
    auto grid = root.find("grid");
    // A save without a grid is valid, as is one with an empty array.
    if (grid == root.end())
        return true;
    if (!grid->is_array()) {
        error = "\"grid\" is not an array";
        return false;
    }
    for (const nlohmann::json& entry : *grid) {
        if (!entry.is_object()) {
            error = "a \"grid\" entry is not an object";
            return false;
        }
        // Must run before the range check: MemberInt reads a wrong-typed member as 0, which would
        // pass as a coordinate. 3.0 is accepted; 3.5 and an explicit null are not.
        for (const char* key : {"coordX", "coordY", "type"})
            if (!json::OptionalInt32(entry, key)) {
                error = std::string("\"") + key + "\" is not a 32-bit integer";
                return false;
            }
        for (const char* key : {"coordX", "coordY"}) {
            int v = json::MemberInt(entry, key, 0);
            if (v < 0 || v > 7) {
                error = std::string("\"") + key + "\" is outside 0..7";
                return false;
            }
        }
    }
    return true;
}

} // namespace Orvo
