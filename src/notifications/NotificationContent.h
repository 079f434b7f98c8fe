// One reminder text of the contents document: its title, message and small icon.
#pragma once

#include <cstdint>
#include <string>

namespace Orvo {

struct NotificationContent {
    int32_t id = 0; // only written to the log
    std::string iconId;
    std::string title;
    std::string message;
};

} // namespace Orvo
