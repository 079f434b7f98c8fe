// What the desktop says about animations, where it can be read: KDE's kdeglobals
// (AnimationDurationFactor=0 switches them off), GNOME's enable-animations (asked through
// gsettings), and GTK's own settings.ini (gtk-enable-animations). A window build follows it
// unless the reduce_motion setting says otherwise; a headless run never asks, so that it
// repeats on every machine, and a page asks the browser instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct DesktopMotionSources {
    std::string desktop;                 // $XDG_CURRENT_DESKTOP ("GNOME", "KDE", "XFCE", …)
    std::filesystem::path configHome;    // $XDG_CONFIG_HOME, else ~/.config
    std::string gsettings = "gsettings"; // the program asked, looked up on PATH
    double gsettingsSeconds = 1.0;       // how long it may take before it is stopped
};

DesktopMotionSources DesktopMotionSourcesFromEnvironment();

// True when the desktop asks for reduced motion, false when it has animations on, none when
// no source answers. `source` names the one that answered ("kdeglobals AnimationDurationFactor",
// …).
std::optional<bool> DesktopReducesMotion(const DesktopMotionSources& from, std::string& source);

} // namespace engine
