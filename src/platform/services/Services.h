// The outside services the game reaches, chosen once at start-up (desktop stand-ins in the
// game, fakes in tests) and installed here. Every member may be none in a narrow test;
// callers that may run there check.
#pragma once

#include <filesystem>

namespace engine {

class Firebase;
class Facebook;
class LocalNotifications;
class PrefsStore;
class RemoteConfig;

struct Services {
    Firebase* firebase = nullptr;
    Facebook* facebook = nullptr;
    LocalNotifications* notifications = nullptr;
    RemoteConfig* remoteConfig = nullptr;
    class Ads* ads = nullptr;
    class Links* links = nullptr;
    class GameServices* gameServices = nullptr;
    std::filesystem::path dataDir;

    static Services& Current();
};

} // namespace engine
