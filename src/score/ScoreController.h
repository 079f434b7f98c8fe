// The score of the game in progress and the best score, shown on two labels and kept in the
// preference store. One point per placed element, and a line bonus per placement.
#pragma once

#include <cstdint>

#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {
class GameObject;
struct Prefab;
namespace ui {
class Text;
}
} // namespace engine

namespace Orvo {

class ScoreController : public BaseBehaviour {
public:
    // Set by the designer.
    engine::Ref<engine::ui::Text> m_CurrentScoreText;
    engine::Ref<engine::ui::Text> m_HighScoreText;
    const engine::Prefab* m_ScorePrefab = nullptr;
    const engine::Prefab* m_HighlightTextPrefab = nullptr;
    engine::SpritePtr m_CoolSprite;
    engine::SpritePtr m_GoodSprite;
    engine::SpritePtr m_ExcellentSprite;
    // The board the texts stand over; none places them around the world's origin.
    engine::Ref<engine::GameObject> m_Board;

    int32_t currentScore() const { return m_CurrentScore; }
    int32_t highScore() const { return m_HighScore; }
    // Whether the last lost game beat the best score stored before it.
    bool lostGameWasBest() const { return m_LostGameWasBest; }
    // The best score before the game in progress.
    int32_t bestBeforeGame() const { return m_BestBeforeGame; }
    // The word of the last praise shown ("Cool!") and how many have been shown.
    const char* lastPraise() const { return m_LastPraise; }
    int32_t praiseCount() const { return m_PraiseCount; }

    void LoadSavedData();
    void AddScore(int32_t bonusScore);
    void AddScoreText(int32_t brokenRowColCount, engine::Vec3 position, GridElementType type);
    void AddHighlightText(int32_t brokenRowColCount);
    void HandleLose();
    void Reset();
    void UpdateGUI();
    // Stores both scores and saves (on every focus loss), once they have been read: until
    // then the two fields hold nothing but zeros, which would overwrite the stored ones.
    void SaveScores();
    static int32_t GetScoreByBrokenRowColCount(int32_t n);
    // Fewest lines of one placement that earn a praise.
    static constexpr int32_t PRAISE_FROM_LINES = 2;
    // Points a running placement will still add; counted when the scores are saved.
    void SetPendingPoints(int32_t points) { m_PendingPoints = points; }

    void OnApplicationFocus(bool hasFocus) override;
    void OnKeyboardFocusLost() override { SaveScores(); }

protected:
    void ReleaseFields() override;

private:
    void Add(int32_t points);

    int32_t m_CurrentScore = 0;
    int32_t m_HighScore = 0;
    int32_t m_PendingPoints = 0;
    bool m_Loaded = false;
    // The best score before the game in progress, and whether the last lost game beat it.
    int32_t m_BestBeforeGame = 0;
    bool m_LostGameWasBest = false;
    // Where the next praise stands: chosen with the floating score of the same placement.
    engine::Vec3 m_PraisePosition{0.0f, 0.0f, 0.0f};
    bool m_PraisePlaced = false;
    const char* m_LastPraise = "";
    int32_t m_PraiseCount = 0;
};

} // namespace Orvo
