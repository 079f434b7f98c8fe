// The one table of analytics event names, and the sending of an event to every analytics
// service that is ready at that moment. Events sent before a service is ready are dropped.
#pragma once

#include <string>
#include <string_view>

#include "foundation/InterstitialType.h"

// Every member is static, so no object is needed. Most constants are finished names that go
// straight to Log; the ones containing "{0}" must pass through Format first, because Log sends its
// text unchanged.
class LogEvents {
public:
    // Firebase needs both the game's readiness flag and a service pointer, while Facebook answers
    // for itself through IsInitialized. When neither is ready the call does nothing, and the
    // caller is not told.
    static void Log(std::string_view eventName);

    // The text is exactly what the services receive, capitals included, so changing a spelling
    // here makes later events count under a different name from the earlier ones.
    static constexpr const char* OPEN_APP = "Open_app";
    static constexpr const char* BUTTON_PAUSE = "Button_pause";
    static constexpr const char* BUTTON_MUSIC = "Button_music";
    static constexpr const char* BUTTON_RESET_GAME = "Button_reset_game";
    static constexpr const char* BUTTON_RANK_123 = "Button_rank_123";
    static constexpr const char* BUTTON_HOME = "Button_home";
    static constexpr const char* SHOW_POPUP_HOME = "Show_Popup_Home";
    static constexpr const char* BUTTON_REPLAY_HOME = "Button_replay_home";
    static constexpr const char* BUTTON_RANK_HOME = "Button_rank_home";
    // Capitals vary between similar names, here "Rate" but "rank" in the constant above, so use
    // the constants rather than typing the text.
    static constexpr const char* BUTTON_RATE_HOME = "Button_Rate_home";
    static constexpr const char* LINK_POLICY_GAME_HOME = "Link_policy_game_home";
    static constexpr const char* ICON_ADS_GAME_1_HOME = "icon_ads_game_1_home";
    static constexpr const char* ICON_ADS_GAME_2_HOME = "icon_ads_game_2_home";
    static constexpr const char* SHOW_POPUP_GAME_OVER = "show_popup_game_over";
    static constexpr const char* BUTTON_REPLAY = "Button_replay";
    static constexpr const char* BUTTON_RANK_GAME_OVER = "Button_rank_game_over";
    static constexpr const char* BUTTON_RATE_GAME_OVER = "Button_Rate_game_over";
    static constexpr const char* LINK_POLICY_GAME_OVER = "Link_policy_game_over";
    static constexpr const char* ICON_ADS_GAME_1_GAME_OVER = "icon_ads_game_1_game_over";
    static constexpr const char* ICON_ADS_GAME_2_GAME_OVER = "icon_ads_game_2_game_over";
    static constexpr const char* SHOW_POPUP_RATE = "show_popup_rate";
    static constexpr const char* BUTTON_NO_THANKS = "Button_No_thanks";
    static constexpr const char* BUTTON_REMIND_LATER = "Button_Remind_later";
    static constexpr const char* BUTTON_RATE_5STAR = "Button_rate_5star";
    static constexpr const char* OPEN_STORE = "open_store";
    static constexpr const char* SHOW_POPUP_GAME_QUIT = "show_popup_game_quit";
    static constexpr const char* NO_QUIT = "No_Quit";
    static constexpr const char* YES_QUIT = "Yes_Quit";
    // The banner names hold no "{0}"; Format would return them as they are.
    static constexpr const char* BANNER_LOAD = "banner_load";
    static constexpr const char* BANNER_LOADED = "banner_loaded";
    static constexpr const char* BANNER_FAILED = "banner_failed";
    static constexpr const char* BANNER_SHOW_SUCCESS = "banner_show_success";
    static constexpr const char* BANNER_CLICKED = "banner_clicked";
    // Interstitial events: "{0}" is the placement's short name (PlacementName).
    static constexpr const char* FULL_LOAD = "{0}_full__load";
    // The double underscore is part of the name: Format(FULL_LOADED, GAME_OVER) gives
    // "gameover_full__loaded". Passed to Log without Format, the braces would be sent literally.
    static constexpr const char* FULL_LOADED = "{0}_full__loaded";
    static constexpr const char* FULL_FAILED = "{0}_full__failed";
    static constexpr const char* FULL_SHOW_SUCCESS = "{0}_full__show_success";
    static constexpr const char* FULL_CLICKED = "{0}_full__clicked";
    // A complete name again, unlike the patterns above.
    static constexpr const char* OPEN_APP_FROM_NOTIFICATION = "open_app_from_notification";

    // "backtoground", "gohome", "gameover", "home"; the empty text for any other value.
    static const char* PlacementName(Orvo::InterstitialType type);
    // The pattern with "{0}" replaced by the placement's short name.
    static std::string Format(std::string_view pattern, Orvo::InterstitialType type);
};
