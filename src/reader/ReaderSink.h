// Where the reader's mirror goes: the page's DOM (platform/web/PageReader), or a test's record.
// The mirror calls it only for what changed since the last call, so a page whose picture
// stands still costs nothing.
#pragma once

#include <span>
#include <string_view>

#include "reader/ReaderView.h"

namespace Orvo::reader {

class ReaderSink {
public:
    virtual ~ReaderSink() = default;

    // The names of the board's table and of the tray's group, once.
    virtual void Captions(std::string_view board, std::string_view tray) = 0;
    // The game's picture size and where the board and the three tray slots are drawn on it.
    virtual void Layout(int width, int height, Box board, std::span<const Box> slots) = 0;
    // Whether the board, the tray and the scores are in view.
    virtual void BoardShown(bool shown) = 0;
    // Cell `index` counts along rows from the top left: (row - 1) * 8 + (column - 1).
    virtual void Cell(int index, std::string_view label) = 0;
    virtual void Slot(int slot, std::string_view label, bool enabled, bool picked) = 0;
    virtual void Scores(std::string_view label) = 0;
    // Button `index` of the screen, drawn at `box`; `pressed` is -1 for a plain button, 0 or 1
    // for a switch. ButtonCount says how many there are now.
    virtual void Button(int index, std::string_view label, Box box, int pressed) = 0;
    virtual void ButtonCount(int count) = 0;
    // The other texts on the screen, in drawing order.
    virtual void Text(int index, std::string_view text) = 0;
    virtual void TextCount(int count) = 0;
    // What happened, for the live region.
    virtual void Announce(std::string_view line) = 0;
};

} // namespace Orvo::reader
