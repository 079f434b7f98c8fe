// The score of the game in progress and the best score as plain values: one point per placed
// element and a line bonus per placement, the best score following the score upward.
#pragma once

#include <cstdint>

namespace Orvo::rules {

class ScoreModel {
public:
    // The line bonus of one placement that completes `n` rows and columns: 0, 10, 30, 60, 100
    // and 150 for 0 to 5 lines, n × 40 above.
    static int32_t GetScoreByBrokenRowColCount(int32_t n);

    int32_t currentScore() const { return m_CurrentScore; }
    int32_t highScore() const { return m_HighScore; }
    // Whether the last lost game beat the best score of before it.
    bool lostGameWasBest() const { return m_LostGameWasBest; }

    // The scores as stored: the game in progress and the best.
    void LoadSavedData(int32_t lastScore, int32_t highScore);
    // Points for the game in progress; the best score rises with it. A score near the
    // integer limit stops there.
    void AddScore(int32_t points);
    // A lost game: the score goes to 0, the best stays.
    void HandleLose();
    // A new game: the score 0 and the best as stored (`storedHighScore`).
    void Reset(int32_t storedHighScore);

    bool operator==(const ScoreModel&) const = default;

private:
    int32_t m_CurrentScore = 0;
    int32_t m_HighScore = 0;
    int32_t m_BestBeforeGame = 0;
    bool m_LostGameWasBest = false;
};

} // namespace Orvo::rules
