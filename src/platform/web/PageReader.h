// The page's side of the reader (window.tilvaraReader in web/shell.html): the mirror of the
// canvas that screen readers and switch access follow, and its live region. The game fills it
// (src/reader/) and hears its presses; areas are in the game's picture pixels from its top
// left, which the page lays over the letterboxed canvas.
#pragma once

#include <array>
#include <functional>
#include <string_view>

namespace engine::web {

struct ReaderArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

void ReaderCaptions(std::string_view board, std::string_view tray);
void ReaderLayout(int width, int height, ReaderArea board, const std::array<ReaderArea, 3>& slots);
void ReaderBoardShown(bool shown);
void ReaderCell(int index, std::string_view label);
void ReaderSlot(int slot, std::string_view label, bool enabled, bool picked);
void ReaderScores(std::string_view label);
void ReaderButton(int index, std::string_view label, ReaderArea area, int pressed);
void ReaderButtonCount(int count);
void ReaderText(int index, std::string_view text);
void ReaderTextCount(int count);
void ReaderAnnounce(std::string_view line);

// What the reader's buttons do when pressed: a board cell (row and column from 1, from the
// top left), a tray slot, a screen button by its index.
struct ReaderPresses {
    std::function<void(int row, int column)> cell;
    std::function<void(int slot)> slot;
    std::function<void(int index)> button;
};
void OnReaderPress(ReaderPresses presses);

// Calls `changed` with the browser's prefers-reduced-motion now and at every change.
void FollowReducedMotion(std::function<void(bool reduce)> changed);

} // namespace engine::web
