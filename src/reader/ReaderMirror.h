// The page's reader: a mirror of what the canvas shows, kept in step with the game, and the way
// its buttons are pressed. After every frame it reads the game (ReaderView) and tells what
// happened (Announcer); once the page's frames of an animation frame have run it sends what
// changed to its sink. The buttons it shows press the game's own buttons with a touch on their
// middle, as a finger does; a tray piece is picked and then a cell chosen, and the piece is
// dragged there by a finger of its own, so the game judges the drop as any other. It reads
// the game and gives touches; the game never knows it is there.
#pragma once

#include <cstdint>
#include <memory>

#include "reader/Announcer.h"
#include "reader/ReaderSink.h"
#include "reader/ReaderText.h"
#include "reader/ReaderView.h"

namespace engine {
class InputSystem;
class World;
} // namespace engine

namespace Orvo::app {
class ButtonTap;
class DragDriver;
} // namespace Orvo::app

namespace Orvo::reader {

class ReaderMirror {
public:
    // The finger its taps and drags use: apart from the mouse (0), touches (1 on), the bot's
    // (8) and the script's taps (9).
    static constexpr int FINGER = 7;

    ReaderMirror(engine::World& world, engine::InputSystem& input, ReaderSink& sink);
    ~ReaderMirror();
    ReaderMirror(const ReaderMirror&) = delete;
    ReaderMirror& operator=(const ReaderMirror&) = delete;

    // Before frame `frame` runs: a tap put down in the last frame lifts, a drag moves on.
    void BeforeFrame(int64_t frame);
    // After each frame: reads what the game shows and tells what happened.
    void AfterFrame();
    // Once the frames of this turn have run: what changed goes to the sink. The screen's buttons
    // and texts are read again only when its picture changed.
    void Publish(bool pictureChanged = true);

    // The page's presses: a button of the screen (by its index in the sink), a tray slot (picks
    // or drops its piece), a cell of the board (row and column from 1, counted from the top
    // left: the picked piece's top left square goes there).
    void PressButton(int index);
    void PressSlot(int slot);
    void PressCell(int row, int column);

    // A tap or a drag needs the frames that follow.
    bool busy() const;
    // Something to send although no frame has run (a press's answer).
    bool pending() const;
    const ReaderView& view() const { return m_Now; }
    int picked() const { return m_Picked; }

private:
    GameFacts Facts() const;
    bool CanDrop() const;
    void Say(std::string_view line);

    engine::World& m_World;
    ReaderSink& m_Sink;
    std::unique_ptr<app::ButtonTap> m_Tap;
    std::unique_ptr<app::DragDriver> m_Drag;
    Announcer m_Announcer;
    // What the last frame read, what this one reads, and what the sink shows.
    ReaderView m_Before;
    ReaderView m_Now;
    ReaderView m_Told;
    bool m_ToldAny = false;
    int m_ToldWidth = 0;
    int m_ToldHeight = 0;
    bool m_FrameRan = false;
    int m_Picked = -1;
    bool m_HintGiven = false;
    int m_PickedTold = -2;
    int64_t m_Frame = 0;
    ReaderText m_Line;
    ReaderText m_Label;
};

} // namespace Orvo::reader
