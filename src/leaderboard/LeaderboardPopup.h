// The leaderboard list of the desktop game services: a popup of the screen framework with one
// row per player, best first, the local player's row marked, closed by its button or the back
// key. The list stays at full frame rate while it is up, as a vendor screen over the game does.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/services/GameServices.h"
#include "screenmgr/GUIBasePopup.h"

namespace engine {
class Button;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace Orvo {

class LeaderboardPopup : public GUIBasePopup {
public:
    static constexpr const char* SCREEN_NAME = "LeaderboardPopup";

    // One line of the list, set by the designer.
    struct Row {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::ui::Image> marker;
        engine::Ref<engine::ui::Text> rank;
        engine::Ref<engine::ui::Text> player;
        engine::Ref<engine::ui::Text> score;
    };

    // Set by the designer.
    std::vector<Row> m_Rows;
    engine::Ref<engine::ui::Text> m_EmptyText;
    engine::Ref<engine::Button> m_CloseButton;

    // Fills the rows; rows beyond the list are hidden, the row `playerRow` is marked.
    void SetRows(const std::vector<engine::GameServices::Entry>& rows, int playerRow);
    // Asks the screen manager to hide the popup when it is the current screen.
    void Close();
    int shownRows() const { return m_ShownRows; }
    int markedRow() const { return m_MarkedRow; }

    void OnAnimationInEnd() override;

protected:
    void ReleaseFields() override;

private:
    int m_ShownRows = 0;
    int m_MarkedRow = -1;
};

} // namespace Orvo
