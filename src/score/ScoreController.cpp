#include "score/ScoreController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Catalog.h"
#include "score/FloatingScore.h"
#include "score/HighlightText.h"
#include "score/ScoreTextPlacement.h"

namespace Orvo {

void ScoreController::ReleaseFields() {
    m_CurrentScoreText.Reset();
    m_HighScoreText.Reset();
    m_ScorePrefab = nullptr;
    m_HighlightTextPrefab = nullptr;
    m_CoolSprite.reset();
    m_GoodSprite.reset();
    m_ExcellentSprite.reset();
    m_Board.Reset();
}

int32_t ScoreController::GetScoreByBrokenRowColCount(int32_t n) {
    static constexpr int32_t TABLE[] = {0, 10, 30, 60, 100};
    if (n < 0)
        return 0;
    if (n < 5)
        return TABLE[n];
    if (n == 5)
        return 150;
    return n * 40;
}

void ScoreController::LoadSavedData() {
    m_CurrentScore = PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, 0);
    m_HighScore = PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0);
    m_BestBeforeGame = m_HighScore;
    m_Loaded = true;
    UpdateGUI();
}

void ScoreController::Add(int32_t points) {
    // A score near the integer limit stops there rather than wrapping to a negative number.
    if (points > 0 && m_CurrentScore > std::numeric_limits<int32_t>::max() - points)
        m_CurrentScore = std::numeric_limits<int32_t>::max();
    else
        m_CurrentScore += points;
    if (m_CurrentScore > m_HighScore)
        m_HighScore = m_CurrentScore;
}

void ScoreController::AddScore(int32_t bonusScore) {
    Add(bonusScore);
    UpdateGUI();
}

void ScoreController::AddScoreText(int32_t brokenRowColCount, engine::Vec3 position,
                                   GridElementType type) {
    int32_t points = GetScoreByBrokenRowColCount(brokenRowColCount);
    Add(points);
    const engine::Vec3 boardCentre =
        m_Board ? m_Board->transform().position() : engine::Vec3{0.0f, 0.0f, 0.0f};
    const ScoreTextPlacement place =
        ScoreTextPlacement::For(position, boardCentre, brokenRowColCount >= PRAISE_FROM_LINES);
    m_PraisePosition = place.praise;
    m_PraisePlaced = true;
    if (m_ScorePrefab)
        if (engine::GameObject* go =
                engine::ObjectPool::Spawn(*m_ScorePrefab, place.score, nullptr))
            if (auto* floating = go->GetComponent<FloatingScore>())
                floating->Show(points, type);
    UpdateGUI();
}

void ScoreController::AddHighlightText(int32_t brokenRowColCount) {
    engine::SpritePtr sprite;
    std::string_view word;
    if (brokenRowColCount < PRAISE_FROM_LINES)
        return;
    // Translators: the praise that pops up over the board when one placement breaks two, three,
    // or four and more lines; one big word that must fit across the board, about 10 characters.
    if (brokenRowColCount == 2) {
        sprite = m_CoolSprite;
        word = engine::TrView("Cool!");
    } else if (brokenRowColCount == 3) {
        sprite = m_GoodSprite;
        word = engine::TrView("Great!");
    } else {
        sprite = m_ExcellentSprite;
        word = engine::TrView("Excellent!");
    }
    // Without a score text placed first, the praise stands as for a drop at the centre.
    if (!m_PraisePlaced) {
        const engine::Vec3 boardCentre =
            m_Board ? m_Board->transform().position() : engine::Vec3{0.0f, 0.0f, 0.0f};
        m_PraisePosition = ScoreTextPlacement::For(boardCentre, boardCentre, true).praise;
    }
    m_PraisePlaced = false;
    if (m_HighlightTextPrefab)
        if (engine::GameObject* go =
                engine::ObjectPool::Spawn(*m_HighlightTextPrefab, m_PraisePosition, nullptr))
            if (auto* praise = go->GetComponent<HighlightText>()) {
                praise->SetWord(word);
                praise->Show(sprite);
            }
}

void ScoreController::HandleLose() {
    m_LostGameWasBest = m_CurrentScore > m_BestBeforeGame;
    m_BestBeforeGame = m_HighScore;
    m_CurrentScore = 0;
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, 0);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_HighScore);
    PrefsUtils::Save();
}

void ScoreController::Reset() {
    m_CurrentScore = 0;
    // A high score reached in this game is stored before the stored one is read back, so a
    // replay never takes away a best score the player has seen.
    if (m_HighScore > PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0))
        PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_HighScore);
    m_HighScore = PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0);
    m_BestBeforeGame = m_HighScore;
    UpdateGUI();
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, 0);
    PrefsUtils::Save();
}

void ScoreController::UpdateGUI() {
    if (auto* t = m_CurrentScoreText.Get())
        t->text = std::to_string(m_CurrentScore);
    if (auto* t = m_HighScoreText.Get())
        t->text = std::to_string(m_HighScore);
}

void ScoreController::SaveScores() {
    if (!m_Loaded)
        return;
    // Points of a placement still under way are counted, as its outcome is what is saved.
    int64_t last = static_cast<int64_t>(m_CurrentScore) + m_PendingPoints;
    int32_t lastScore =
        static_cast<int32_t>(std::min<int64_t>(last, std::numeric_limits<int32_t>::max()));
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, lastScore);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, std::max(m_HighScore, lastScore));
    PrefsUtils::Save();
}

void ScoreController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        SaveScores();
}

} // namespace Orvo
