// Opening a web or store address outside the game, as a phone hands it to its browser or
// store. Only http, https and market addresses are accepted; a store address opens as the
// store's web page on the desktop. Implementations: DesktopLinks (the desktop's opener, or
// nothing when headless) and FakeLinks (tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace engine {

class World;

class Links {
public:
    // Long unattended runs keep only the first addresses.
    static constexpr size_t MAX_RECORDED = 1000;
    static constexpr size_t MAX_URL_LENGTH = 4096;
    static constexpr const char* STORE_WEB_PAGE = "https://play.google.com/store/apps/details?id=";

    virtual ~Links() = default;
    // Asks for `url` to be opened. Fails, with an error line, when the address is refused or
    // could not be handed on.
    virtual Status Open(std::string url) = 0;
    // Every accepted address the game asked to open, oldest first, as it was asked.
    const std::vector<std::string>& openedUrls() const { return m_Opened; }

    // The address the desktop's opener is given for `url`: an http or https address as it
    // is, "market://details?id=X" as the store's web page for X (X percent-encoded). Every
    // other address is refused, with the reason.
    static Result<std::string> DesktopAddress(std::string_view url);

    // The address as it may appear in a log line: control bytes shown as '?', long ones cut.
    static std::string Printable(std::string_view url);

protected:
    void Record(std::string url);
    std::vector<std::string> m_Opened;
};

// Opens through the links service installed in Services; fails, with an error line, when none
// is installed.
Status OpenUrl(std::string url);

} // namespace engine
