// The desktop's opener of outside addresses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/services/Links.h"

namespace engine {

class World;

// The desktop stand-in. The opener (xdg-open) is started with an argument vector, never
// through a shell, and only when the options allow it; headless nothing is started. Either
// way the app's focus goes as on a phone: lost in the frame after the address was opened
// and regained RETURN_SECONDS of game time (30 frames) after it; except in a page, whose own
// visibility says when the player has gone to the new tab and come back.
class DesktopLinks : public Links {
public:
    static constexpr double RETURN_SECONDS = 0.5;

    // Starts argv[0] with the arguments that follow.
    using Launcher = std::function<Status(const std::vector<std::string>& argv)>;

    struct Options {
        bool headless = false;
        // The "open_links" setting: false records and moves focus but starts nothing.
        bool openLinks = true;
        std::string opener = "xdg-open";
        // None: the opener is started with posix_spawnp.
        Launcher launcher;
        // Whether opening an address takes the focus away and gives it back by itself.
        bool movesFocus = true;
    };

    DesktopLinks(World& world, Options options);
    Status Open(std::string url) override;

    // How often the opener was started.
    int launchCount() const { return m_Launches; }

    // posix_spawnp of argv with standard input from /dev/null; the child is reaped by a
    // detached waiter so that it leaves no zombie.
    static Status Spawn(const std::vector<std::string>& argv);

private:
    void LeaveAndReturn();

    World& m_World;
    Options m_Options;
    int m_Launches = 0;
    // Focus is away from the game until the latest opening's return is due.
    bool m_Away = false;
    unsigned m_ReturnGeneration = 0;
};

} // namespace engine
