// The one table of preference keys. Every value the game keeps between runs is stored
// under one of these.
#pragma once

#include <string>

namespace Orvo {

struct Consts {
    static inline const std::string PREFS_BOARD_SAVED_DATA = "prefs_board_saved_data";
    static inline const std::string PREFS_BLOCK_SAVED_DATA = "prefs_block_saved_data";
    static inline const std::string PREFS_SHOWN_TUTORIAL = "prefs_shown_tutorial";
    static inline const std::string PREFS_LAST_SCORE = "prefs_last_score";
    static inline const std::string PREFS_HIGH_SCORE = "prefs_high_score";
    static inline const std::string PREFS_SOUND_SWITCH = "prefs_sound_switch";
    static inline const std::string PREFS_RATED_5_STARS = "prefs_rated_5_stars";
    static inline const std::string PREFS_ADS_BANNER_ID = "prefs_ads_banner_id";
    static inline const std::string PREFS_ADS_FULL_GOHOME_ID = "prefs_ads_full_gohome_id";
    static inline const std::string PREFS_ADS_FULL_GAMEOVER_ID = "prefs_ads_full_gameover_id";
    static inline const std::string PREFS_ADS_FULL_BACKTOGROUND_ID =
        "prefs_ads_full_backtoground_id";
    static inline const std::string PREFS_ADS_FULL_HOME_ID = "prefs_ads_full_home_id";
    // The stored key names keep their historical spelling; renaming them would lose data.
    static inline const std::string PREFS_NOTIFICATION_CONTENTS = "prefs_notifcation_contents";
    static inline const std::string PREFS_NOTIFICATION_TIMES = "prefs_notifcation_times";
    // Declared for completeness; nothing reads or writes it.
    static inline const std::string PREFS_GAME_OVER_COUNT = "prefs_game_over_count";
};

} // namespace Orvo
