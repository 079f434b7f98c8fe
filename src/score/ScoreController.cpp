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

void ScoreController::ShowModel() {
    m_ShownScore = m_Model.currentScore();
    m_ShownHighScore = m_Model.highScore();
    UpdateGUI();
}

void ScoreController::LoadSavedData() {
    m_Model.LoadSavedData(PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, 0),
                          PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0));
    m_Loaded = true;
    ShowModel();
}

void ScoreController::AddScore(int32_t bonusScore) {
    m_Model.AddScore(bonusScore);
    ShowScore(bonusScore);
}

void ScoreController::AddScoreText(int32_t brokenRowColCount, engine::Vec3 position,
                                   GridElementType type) {
    m_Model.AddScore(GetScoreByBrokenRowColCount(brokenRowColCount));
    ShowScoreText(brokenRowColCount, position, type);
}

void ScoreController::ShowScore(int32_t points) {
    // The labels add up as the model did: stopping at the integer limit, the best following.
    if (points > 0 && m_ShownScore > std::numeric_limits<int32_t>::max() - points)
        m_ShownScore = std::numeric_limits<int32_t>::max();
    else
        m_ShownScore += points;
    m_ShownHighScore = std::max(m_ShownHighScore, m_ShownScore);
    UpdateGUI();
}

void ScoreController::ShowScoreText(int32_t brokenRowColCount, engine::Vec3 position,
                                    GridElementType type) {
    const int32_t points = GetScoreByBrokenRowColCount(brokenRowColCount);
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
    ShowScore(points);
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
    m_LastPraise = word;
    ++m_PraiseCount;
    if (m_HighlightTextPrefab)
        if (engine::GameObject* go =
                engine::ObjectPool::Spawn(*m_HighlightTextPrefab, m_PraisePosition, nullptr))
            if (auto* praise = go->GetComponent<HighlightText>()) {
                praise->SetWord(word);
                praise->Show(sprite);
            }
}

void ScoreController::HandleLose() {
    m_Model.HandleLose();
    // The labels keep the lost game's numbers until the next game begins.
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, 0);
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_Model.highScore());
    PrefsUtils::Save();
}

void ScoreController::Reset() {
    // A high score reached in this game is stored before the stored one is read back, so a
    // replay never takes away a best score the player has seen.
    if (m_Model.highScore() > PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0))
        PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_Model.highScore());
    m_Model.Reset(PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0));
    ShowModel();
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, 0);
    PrefsUtils::Save();
}

void ScoreController::UpdateGUI() {
    if (auto* t = m_CurrentScoreText.Get())
        t->text = std::to_string(m_ShownScore);
    if (auto* t = m_HighScoreText.Get())
        t->text = std::to_string(m_ShownHighScore);
}

void ScoreController::SaveScores() {
    if (!m_Loaded)
        return;
    // The model's scores: a placement under way has scored already.
    PrefsUtils::SetInt(Consts::PREFS_LAST_SCORE, m_Model.currentScore());
    PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, m_Model.highScore());
    PrefsUtils::Save();
}

void ScoreController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        SaveScores();
}

} // namespace Orvo
