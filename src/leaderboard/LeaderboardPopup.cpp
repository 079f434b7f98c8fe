/*
 * Fills a fixed set of prebuilt rows from the entries it is given and closes itself through the
 * screen manager. SetRows may run again at any time: it resets its counters and rewrites each row
 * it shows, so nothing from an earlier list stays visible.
 */
#include "leaderboard/LeaderboardPopup.h"

#include <string>

#include "platform/core/World.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Catalog.h"
#include "screenmgr/Guard.h"
#include "screenmgr/ScreenManager.h"

namespace Orvo {

void LeaderboardPopup::SetRows(const std::vector<engine::GameServices::Entry>& rows,
                               int playerRow) {
    m_ShownRows = 0;
    m_MarkedRow = -1;
    // Goes over the rows, not the entries: with 11 rows and 3 entries, rows 3 to 10 are hidden. A
    // playerRow of -1, or one past the shown rows, marks nothing and leaves m_MarkedRow at -1.
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        Row& row = m_Rows[i];
        engine::GameObject* root = row.root.Get();
        if (!root)
            continue;
        const bool shown = i < rows.size();
        root->SetActive(shown);
        if (!shown)
            continue;
        ++m_ShownRows;
        const engine::GameServices::Entry& entry = rows[i];
        const bool marked = static_cast<int>(i) == playerRow;
        if (marked)
            m_MarkedRow = static_cast<int>(i);
        if (auto* rank = row.rank.Get())
            rank->text = std::to_string(entry.rank);
        if (auto* player = row.player.Get())
            // Translators: the player's own name in the leaderboard's list, {0} being the
            // name; the row has room for about 22 characters in all.
            player->text =
                marked ? engine::Format(engine::TrView("{0} (you)"), entry.player) : entry.player;
        if (auto* score = row.score.Get())
            score->text = std::to_string(entry.score);
        // Set for unmarked rows too, which clears a marker left by an earlier list.
        if (auto* marker = row.marker.Get())
            marker->SetEnabled(marked);
    }
    if (auto* empty = m_EmptyText.Get())
        empty->gameObject().SetActive(rows.empty());
}

void LeaderboardPopup::Close() {
    ScreenMgr::RunGuarded("LeaderboardPopup: close", [this] {
        // The check against Current keeps a late or repeated close from hiding another screen.
        ScreenMgr::ScreenManager* manager = screenManager.Get();
        if (manager && manager->Current == this)
            manager->Hide();
    });
}

void LeaderboardPopup::OnAnimationInEnd() {
    GUIBasePopup::OnAnimationInEnd();
    // A vendor screen keeps the full frame rate while it is up.
    engine::Time::SetTargetFrameRate(60);
}

void LeaderboardPopup::ReleaseFields() {
    m_Rows.clear();
    m_EmptyText.Reset();
    m_CloseButton.Reset();
    GUIBasePopup::ReleaseFields();
}

} // namespace Orvo
