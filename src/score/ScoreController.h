// The score of the game in progress and the best score, shown on two labels and kept in the
// preference store. The scores are the score model's (rules/ScoreModel: one point per placed
// element, a line bonus per placement); the labels show them, catching up with a placement
// as it is animated.
#pragma once

#include <cstdint>
#include <string_view>

#include "board/GridElementType.h"
#include "foundation/BaseBehaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "rules/ScoreModel.h"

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

    int32_t currentScore() const { return m_Model.currentScore(); }
    int32_t highScore() const { return m_Model.highScore(); }
    // Whether the last lost game beat the best score stored before it.
    bool lostGameWasBest() const { return m_Model.lostGameWasBest(); }
    // The score model, and the numbers the labels show.
    rules::ScoreModel& model() { return m_Model; }
    const rules::ScoreModel& model() const { return m_Model; }
    int32_t shownScore() const { return m_ShownScore; }
    int32_t shownHighScore() const { return m_ShownHighScore; }
    // The best score before the game in progress.
    int32_t bestBeforeGame() const { return m_Model.bestBeforeGame(); }
    // The word of the last praise shown ("Cool!") and how many have been shown.
    std::string_view lastPraise() const { return m_LastPraise; }
    int32_t praiseCount() const { return m_PraiseCount; }

    void LoadSavedData();
    void AddScore(int32_t bonusScore);
    void AddScoreText(int32_t brokenRowColCount, engine::Vec3 position, GridElementType type);
    void AddHighlightText(int32_t brokenRowColCount);
    // What a placement the model has scored shows, in its time: its element points on the
    // labels, then its line points with the floating text at `position`.
    void ShowScore(int32_t points);
    void ShowScoreText(int32_t brokenRowColCount, engine::Vec3 position, GridElementType type);
    void HandleLose();
    void Reset();
    void UpdateGUI();
    // Stores both scores and saves (on every focus loss), once they have been read: until
    // then the two fields hold nothing but zeros, which would overwrite the stored ones.
    void SaveScores();
    static int32_t GetScoreByBrokenRowColCount(int32_t n) {
        return rules::ScoreModel::GetScoreByBrokenRowColCount(n);
    }
    // Fewest lines of one placement that earn a praise.
    static constexpr int32_t PRAISE_FROM_LINES = 2;

    void OnApplicationFocus(bool hasFocus) override;
    void OnKeyboardFocusLost() override { SaveScores(); }

protected:
    void ReleaseFields() override;

private:
    // The labels show the model's numbers at once.
    void ShowModel();

    rules::ScoreModel m_Model;
    int32_t m_ShownScore = 0;
    int32_t m_ShownHighScore = 0;
    bool m_Loaded = false;
    // Where the next praise stands: chosen with the floating score of the same placement.
    engine::Vec3 m_PraisePosition{0.0f, 0.0f, 0.0f};
    bool m_PraisePlaced = false;
    std::string_view m_LastPraise;
    int32_t m_PraiseCount = 0;
};

} // namespace Orvo
