// Small fixtures for the rules' tests: boards drawn as pictures, kind lists written inline,
// and random sources that answer from a script or from a seed.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/BoardModel.h"
#include "rules/Grid.h"
#include "rules/RandomSource.h"
#include "rules/TrayModel.h"

namespace test::rules {

using Orvo::GridCoordinate;
using Orvo::GridElementType;
using Orvo::rules::BoardModel;

// A board drawn as lines ending in '\n', the top row (y = 7) first, missing rows and cells
// free: '.' a free cell, and one letter per colour (X Gray, B Blue, Y Yellow, R Red, P Pink,
// G Green, C Cyan, U Purple).
inline BoardModel Board(std::string_view picture) {
    static constexpr std::string_view LETTERS = "XBYRPGCU";
    BoardModel board;
    std::vector<std::string_view> rows;
    size_t start = 0;
    while (start < picture.size()) {
        size_t end = picture.find('\n', start);
        if (end == std::string_view::npos)
            end = picture.size();
        rows.push_back(picture.substr(start, end - start));
        start = end + 1;
    }
    for (size_t r = 0; r < rows.size() && r < 8; ++r) {
        const int y = 7 - static_cast<int>(r);
        for (size_t x = 0; x < rows[r].size() && x < 8; ++x)
            if (size_t t = LETTERS.find(rows[r][x]); t != std::string_view::npos)
                board.Fill(static_cast<int>(x), y, static_cast<GridElementType>(t));
    }
    return board;
}

// The board as a picture again, for messages and comparisons.
inline std::string Picture(const BoardModel& board) {
    static constexpr std::string_view LETTERS = "XBYRPGCU";
    std::string out;
    for (int y = 7; y >= 0; --y) {
        for (int x = 0; x < 8; ++x) {
            const int t = static_cast<int>(board.TypeAt(x, y));
            out += board.IsFilled(x, y) ? (t >= 0 && t < 8 ? LETTERS[static_cast<size_t>(t)] : '?')
                                        : '.';
        }
        out += '\n';
    }
    return out;
}

// One kind of a designer list, written inline.
struct Kind {
    std::string id;
    int32_t availableFromSpawnCount = 0;
    int32_t limitCountOnARow = -1;
    bool isUniqueBlock = false;
    std::vector<GridCoordinate> cells = {{0, 0}};
};

inline Orvo::rules::TrayModel Tray(const std::vector<Kind>& kinds) {
    Orvo::rules::TrayModel tray;
    tray.ConfigureRules(kinds);
    return tray;
}

// Answers the values it was given, in order, then 0; counts what was asked.
class ScriptedRandom final : public Orvo::rules::RandomSource {
public:
    explicit ScriptedRandom(std::vector<float> script = {}) : m_Values(std::move(script)) {}
    float Value() override {
        ++values;
        return m_Next < m_Values.size() ? m_Values[m_Next++] : 0.0f;
    }
    int Range(int minInclusive, int maxExclusive) override {
        ++ranges;
        const float v = m_Next < m_Values.size() ? m_Values[m_Next++] : 0.0f;
        return minInclusive + static_cast<int>(v * static_cast<float>(maxExclusive - minInclusive));
    }
    int values = 0;
    int ranges = 0;

private:
    std::vector<float> m_Values;
    size_t m_Next = 0;
};

// A small generator of its own (a linear congruential one), so that a seed's games do not
// depend on anything but the rules.
class SeededRandom final : public Orvo::rules::RandomSource {
public:
    explicit SeededRandom(uint64_t seed) : m_State(seed * 2862933555777941757ull + 3037000493ull) {}
    float Value() override {
        return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24);
    }
    int Range(int minInclusive, int maxExclusive) override {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        return minInclusive +
               static_cast<int>(Next() % static_cast<uint64_t>(maxExclusive - minInclusive));
    }

private:
    uint64_t Next() {
        m_State = m_State * 6364136223846793005ull + 1442695040888963407ull;
        return m_State;
    }
    uint64_t m_State;
};

} // namespace test::rules
