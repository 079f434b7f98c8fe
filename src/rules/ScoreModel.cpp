/*
 * Points raise the score and pull the best up with it, while a loss is judged against the best
 * noted at the last load, loss or reset.
 */
#include "rules/ScoreModel.h"

#include <limits>

namespace Orvo::rules {

int32_t ScoreModel::GetScoreByBrokenRowColCount(int32_t n) {
    static constexpr int32_t TABLE[] = {0, 10, 30, 60, 100};
    if (n < 0)
        return 0;
    if (n < 5)
        return TABLE[n];
    if (n == 5)
        return 150;
    return n * 40;
}

void ScoreModel::LoadSavedData(int32_t lastScore, int32_t highScore) {
    m_CurrentScore = lastScore;
    m_HighScore = highScore;
    m_BestBeforeGame = m_HighScore;
}

void ScoreModel::AddScore(int32_t points) {
    // Compared by subtraction because the sum itself could overflow, which is undefined for signed
    // integers.
    if (points > 0 && m_CurrentScore > std::numeric_limits<int32_t>::max() - points)
        m_CurrentScore = std::numeric_limits<int32_t>::max();
    else
        m_CurrentScore += points;
    if (m_CurrentScore > m_HighScore)
        m_HighScore = m_CurrentScore;
}

void ScoreModel::HandleLose() {
    // Judged before the baseline moves to m_HighScore, which AddScore has already raised; an equal
    // score does not count.
    m_LostGameWasBest = m_CurrentScore > m_BestBeforeGame;
    m_BestBeforeGame = m_HighScore;
    m_CurrentScore = 0;
}

void ScoreModel::Reset(int32_t storedHighScore) {
    m_CurrentScore = 0;
    m_HighScore = storedHighScore;
    m_BestBeforeGame = m_HighScore;
}

} // namespace Orvo::rules
