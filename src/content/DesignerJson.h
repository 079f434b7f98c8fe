// Reads one JSON document of the designer data built into the binary (data/).
#pragma once

#include <nlohmann/json.hpp>

namespace Orvo::app {

// The document, or an empty object with an error line when it is missing or not JSON.
nlohmann::json LoadDesignerJson(const char* name);

} // namespace Orvo::app
