/*
 * Turns a missing or malformed document into an empty JSON object, so callers read fields with
 * defaults instead of handling errors.
 */
#include "content/DesignerJson.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/res/Resources.h"

namespace Orvo::app {

nlohmann::json LoadDesignerJson(const char* name) {
    auto text = engine::Resources::LoadText(name);
    if (!text) {
        engine::Log::Error(std::string("Designer data missing: ") + name);
        return nlohmann::json::object();
    }
    // With exceptions switched off, bad text gives a discarded value to test for.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        engine::Log::Error(std::string("Designer data is not JSON: ") + name);
        return nlohmann::json::object();
    }
    return doc;
}

} // namespace Orvo::app
