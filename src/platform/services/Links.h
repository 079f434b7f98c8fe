// Opening a web or store address outside the game, as a phone hands it to its browser or
// store. Only http, https and market addresses are accepted; a store address opens as the
// store's web page on the desktop. Implementations: DesktopLinks (the desktop's opener, or
// nothing when headless) and FakeLinks (tests).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class Links {
public:
    // Long unattended runs keep only the first addresses.
    static constexpr size_t MAX_RECORDED = 1000;
    static constexpr size_t MAX_URL_LENGTH = 4096;
    static constexpr const char* STORE_WEB_PAGE = "https://play.google.com/store/apps/details?id=";

    virtual ~Links() = default;
    // Asks for `url` to be opened. False, with an error line, when the address is refused
    // or could not be handed on.
    virtual bool Open(std::string url) = 0;
    // Every accepted address the game asked to open, oldest first, as it was asked.
    const std::vector<std::string>& openedUrls() const { return m_Opened; }

    // The address the desktop's opener is given for `url`: an http or https address as it
    // is, "market://details?id=X" as the store's web page for X (X percent-encoded). None,
    // with the reason in `error`, for every other address.
    static std::optional<std::string> DesktopAddress(std::string_view url, std::string& error);

protected:
    void Record(std::string url);
    std::vector<std::string> m_Opened;
};

// Opens through the links service installed in Services; false, with an error line, when
// none is installed.
bool OpenUrl(std::string url);

// The desktop stand-in. The opener (xdg-open) is started with an argument vector, never
// through a shell, and only when the options allow it; headless nothing is started. Either
// way the app's focus goes as on a phone: lost in the frame after the address was opened
// and regained RETURN_SECONDS of game time (30 frames) after it.
class DesktopLinks : public Links {
public:
    static constexpr double RETURN_SECONDS = 0.5;

    // Starts argv[0] with the arguments that follow; false with `error` when it cannot.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

    struct Options {
        bool headless = false;
        // The "open_links" setting: false records and moves focus but starts nothing.
        bool openLinks = true;
        std::string opener = "xdg-open";
        // None: the opener is started with posix_spawnp.
        Launcher launcher;
    };

    DesktopLinks(World& world, Options options);
    bool Open(std::string url) override;

    // How often the opener was started.
    int launchCount() const { return m_Launches; }

    // posix_spawnp of argv with standard input from /dev/null; the child is reaped by a
    // detached waiter so that it leaves no zombie.
    static bool Spawn(const std::vector<std::string>& argv, std::string& error);

private:
    void LeaveAndReturn();

    World& m_World;
    Options m_Options;
    int m_Launches = 0;
    // Focus is away from the game until the latest opening's return is due.
    bool m_Away = false;
    unsigned m_ReturnGeneration = 0;
};

// Records every address and accepts it unless told to refuse; moves no focus.
class FakeLinks : public Links {
public:
    bool Open(std::string url) override {
        asked.push_back(url);
        if (refuse)
            return false;
        Record(std::move(url));
        return true;
    }

    bool refuse = false;
    std::vector<std::string> asked;
};

} // namespace engine
