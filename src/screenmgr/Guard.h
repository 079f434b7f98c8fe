// Runs framework work at a boundary where the frame loop drives it (the manager's update
// passes, animation completions, button listeners): a failure is written to the error log
// instead of escaping into the frame loop.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace ScreenMgr {

// Returns false when `action` threw; the failure is logged as "<context>: <what>".
template <typename F> bool RunGuarded(std::string_view context, F&& action) noexcept {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(context) + ": " + e.what());
    } catch (...) {
        engine::Log::Error(std::string(context) + ": unknown failure");
    }
    return false;
}

} // namespace ScreenMgr
