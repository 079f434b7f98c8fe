/*
 * Turns the text of one build setting into the reduced-motion switch in engine::Motion.
 * ParseMotionSetting separates a firm yes or no from "ask the system", and ChooseMotion acts on
 * the answer, looking at the desktop's own setting only when the text leaves the choice open.
 */
#include "app/MotionSetting.h"

#include "app/Session.h"
#include "platform/core/DesktopMotion.h"
#include "platform/core/Log.h"
#include "platform/core/Motion.h"
#include "platform/core/Settings.h"

namespace Orvo::app {

void DeclareMotionSetting() {
    engine::Settings::Declare(SETTING_REDUCE_MOTION, "system",
                              "\"on\" or \"off\": reduced motion (no shards, quick slides and "
                              "fades, nothing that pulses) or full; \"system\": as the desktop's "
                              "animation setting or the browser's prefers-reduced-motion asks "
                              "(headless runs: off)");
}

bool ParseMotionSetting(const std::string& value, std::optional<bool>& decided,
                        std::string& error) {
    // A true return with `decided` empty means the text is valid but settles nothing, so a caller
    // has to test both. For a bad value `decided` keeps whatever it held before.
    if (value == "system") {
        decided.reset();
        return true;
    }
    if (value == "on" || value == "off") {
        decided = value == "on";
        return true;
    }
    error = "settings: \"reduce_motion\" must be \"system\", \"on\" or \"off\"";
    return false;
}

bool ChooseMotion(bool headless, std::string& error) {
    std::optional<bool> decided;
    if (!ParseMotionSetting(engine::Settings::GetString(SETTING_REDUCE_MOTION), decided, error))
        return false;
    if (decided) {
        engine::Motion::SetReduced(*decided);
        if (*decided)
            engine::Log::Debug("Motion: reduced, as the reduce_motion setting says");
        return true;
    }
    engine::Motion::SetReduced(false);
    if (headless || IN_PAGE)
        return true;
    std::string source;
    // Only a definite yes changes anything: a desktop that gives no answer, like one that says no,
    // leaves the full motion set above.
    if (std::optional<bool> desktop =
            engine::DesktopReducesMotion(engine::DesktopMotionSourcesFromEnvironment(), source);
        desktop && *desktop) {
        engine::Motion::SetReduced(true);
        engine::Log::Debug("Motion: reduced, as the desktop asks (" + source + ")");
    }
    return true;
}

} // namespace Orvo::app
