// The page's reader in the real play scene: a piece picked and dropped through the mirror is
// placed by the game and told with its cells, lines and points; a refused drop is told with
// why; a lost game is told with its score; the mirror's buttons press the game's own; a still
// game sends nothing to the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "blocks/BlockSpawner.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "harness/TouchPoints.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "reader/ReaderMirror.h"
#include "support/GameFixture.h"

namespace {

using Orvo::GridElementType;
using Orvo::reader::Box;

// Keeps what the page would show, and counts the calls.
struct RecordingSink final : Orvo::reader::ReaderSink {
    // A pressed value of -1 means that no state has been received for the button.
    struct ShownButton {
        std::string label;
        Box box;
        int pressed = -1;
    };
    void Captions(std::string_view, std::string_view) override { ++calls; }
    void Layout(int, int, Box boardBox, std::span<const Box>) override {
        ++calls;
        board = boardBox;
    }
    void BoardShown(bool shown) override {
        ++calls;
        boardShown = shown;
    }
    // Cells are numbered row by row from the top left, so row 8, column 4 is 7 * 8 + 3 = 59. at()
    // throws for an index outside the 64 cells instead of writing past them.
    void Cell(int index, std::string_view label) override {
        ++calls;
        cells.at(static_cast<size_t>(index)) = label;
    }
    // Both flags go into the text, so one comparison checks the label and the state together.
    void Slot(int slot, std::string_view label, bool enabled, bool picked) override {
        ++calls;
        slots.at(static_cast<size_t>(slot)) =
            std::string(label) + (enabled ? "" : " [off]") + (picked ? " [picked]" : "");
    }
    void Scores(std::string_view label) override {
        ++calls;
        scores = label;
    }
    // The list grows as needed, because a button may be sent before the count that covers it.
    // ButtonCount then cuts off those that are no longer shown.
    void Button(int index, std::string_view label, Box box, int pressed) override {
        ++calls;
        if (buttons.size() <= static_cast<size_t>(index))
            buttons.resize(static_cast<size_t>(index) + 1);
        buttons[static_cast<size_t>(index)] = {std::string(label), box, pressed};
    }
    void ButtonCount(int count) override {
        ++calls;
        buttons.resize(static_cast<size_t>(count));
    }
    void Text(int index, std::string_view text) override {
        ++calls;
        if (texts.size() <= static_cast<size_t>(index))
            texts.resize(static_cast<size_t>(index) + 1);
        texts[static_cast<size_t>(index)] = text;
    }
    void TextCount(int count) override {
        ++calls;
        texts.resize(static_cast<size_t>(count));
    }
    void Announce(std::string_view line) override {
        ++calls;
        said.emplace_back(line);
    }
    // Finds the index to hand to PressButton by the label a listener hears. The first match wins,
    // and -1 means that no such button is shown.
    int Button(const std::string& label) const {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].label == label)
                return static_cast<int>(i);
        return -1;
    }
    // Joins the lines so that a test can look for a sentence without knowing which announcement
    // carried it. A sentence spread over two announcements is not found, as a line break stands
    // between them.
    std::string Said() const {
        std::string all;
        for (const std::string& line : said)
            all += line + "\n";
        return all;
    }

    // Raised by each call from the mirror, even one that repeats the old content, so an unchanged
    // count proves that nothing was sent.
    int calls = 0;
    Box board;
    bool boardShown = false;
    std::array<std::string, 64> cells;
    std::array<std::string, 3> slots;
    std::string scores;
    std::vector<ShownButton> buttons;
    std::vector<std::string> texts;
    // Keeps growing through a test, unlike the other fields, which hold only the latest state.
    std::vector<std::string> said;
};

struct ReaderMirrorTest : ::testing::Test {
    // The scene is a member and so already built here; the seed governs only what is drawn at
    // random from now on. Two frames then let the mirror send its first state, so that the tests
    // have something to read.
    ReaderMirrorTest() {
        engine::Random::Seed(99);
        mirror.emplace(s.t.world, s.input, sink);
        Run(2);
    }
    // Frames as the page runs them, the mirror around each.
    void Run(int frames) {
        // The order matters: BeforeFrame gets its chance to act before the game steps, AfterFrame
        // runs on the result, and Publish sends it to the sink. Presses made between two runs are
        // therefore taken up by the next frame.
        for (int i = 0; i < frames; ++i) {
            mirror->BeforeFrame(frame);
            s.t.Step();
            ++frame;
            mirror->AfterFrame();
            mirror->Publish();
        }
    }
    // Writes the cell directly, without placing a piece. y counts from the bottom, so y = 0 is row
    // 8 as it is spoken.
    void Fill(int x, int y, GridElementType type) const {
        s.Cell(x, y).FillWithData(test::GameFixture::Record(type));
    }
    // Picks slot 0's piece and drops its top left square on (row, column), then lets the
    // placement run out.
    void DropThroughMirror(int row, int column) {
        // Row and column are the spoken ones, counted from 1 at the top left. Publishing between
        // the two presses sends out the pick before the cell is pressed, without a game frame in
        // between.
        mirror->PressSlot(0);
        mirror->Publish();
        mirror->PressCell(row, column);
        Run(150);
    }
    // Needs at least one announcement; calling back() on an empty list is undefined.
    const std::string& Last() const { return sink.said.back(); }

    test::PlayScene s;
    RecordingSink sink;
    // Optional so that it can be built in the constructor's body, after the seed is set. It stands
    // after the scene and the sink it works with, and so is destroyed before them.
    std::optional<Orvo::reader::ReaderMirror> mirror;
    int64_t frame = 0;
};

TEST_F(ReaderMirrorTest, APieceDroppedThroughTheMirrorIsPlacedAndToldWithItsLinesAndPoints) {
    ASSERT_TRUE(s.Playing());
    // Fills columns 4 to 8 of the bottom row, leaving exactly the three cells that the piece
    // covers, so that the drop completes the row.
    for (int x = 3; x < 8; ++x)
        Fill(x, 0, GridElementType::Blue);
    s.spawner().ChangeBlock(0, "Block_11_3", GridElementType::Red);
    Run(20);
    EXPECT_EQ(sink.cells[7 * 8 + 3], "Row 8, column 4: blue circle");
    EXPECT_EQ(sink.slots[0], "Piece 1: three in a row, red");

    mirror->PressSlot(0);
    mirror->Publish();
    EXPECT_EQ(sink.slots[0], "Piece 1: three in a row, red [picked]");
    EXPECT_NE(Last().find("Picked three in a row, red."), std::string::npos) << Last();
    mirror->PressCell(8, 1);
    Run(150);

    EXPECT_EQ(s.manager().placedBlockCount(), 1);
    EXPECT_NE(sink.Said().find("Placed three in a row, red on row 8, columns 1 to 3. Broken: "
                               "row 8. Plus 13, score 13."),
              std::string::npos)
        << sink.Said();
    // The whole row has to read as empty: the five cells filled beforehand and the three just
    // dropped.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(sink.cells[static_cast<size_t>(7 * 8 + x)],
                  "Row 8, column " + std::to_string(x + 1) + ": empty");
    EXPECT_EQ(sink.slots[0], "Piece 1: none [off]");
    EXPECT_EQ(sink.scores, "Score 13, best 13");
}

TEST_F(ReaderMirrorTest, ARefusedDropIsToldWithWhy) {
    ASSERT_TRUE(s.Playing());
    // x = 2, y = 4 is spoken as row 4, column 3. A piece of three dropped at row 4, column 1
    // covers columns 1 to 3 and hits it with its last square. In the second case it would need
    // columns 7 to 9 of row 2.
    Fill(2, 4, GridElementType::Green);
    struct Case {
        const char* name;
        int row;
        int column;
        const char* said;
    };
    for (const Case& c : {Case{"a cell taken", 4, 1,
                               "Not placed: three in a row, red went back, row 4, column 3 "
                               "taken."},
                          Case{"off the edge", 2, 7,
                               "Not placed: three in a row, red went back, part of it was "
                               "off the board."}}) {
        SCOPED_TRACE(c.name);
        s.spawner().ChangeBlock(0, "Block_11_3", GridElementType::Red);
        Run(20);
        DropThroughMirror(c.row, c.column);
        EXPECT_EQ(s.manager().placedBlockCount(), 0);
        EXPECT_NE(sink.Said().find(c.said), std::string::npos) << sink.Said();
    }
    // How to place a piece is told with the first pick only.
    EXPECT_EQ(std::count(sink.said.begin(), sink.said.end(), "Picked three in a row, red."), 1)
        << sink.Said();
    // Finds the earliest pick, the one that must explain what to do next.
    const auto first = std::find_if(sink.said.begin(), sink.said.end(), [](const std::string& l) {
        return l.find("Picked ") != std::string::npos;
    });
    ASSERT_NE(first, sink.said.end());
    EXPECT_NE(first->find("Choose the cell for its top left square"), std::string::npos) << *first;
    // A cell pressed with no piece picked asks for one first.
    mirror->PressCell(1, 1);
    mirror->Publish();
    EXPECT_EQ(Last(), "Pick a piece first.");
}

TEST_F(ReaderMirrorTest, ALostGameIsToldWithItsScore) {
    ASSERT_TRUE(s.Playing());
    // Every cell but two in each row is filled, and no two free cells touch: after the single
    // square, neither 2 by 2 square fits.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((x + 3 * y) % 4 != 0)
                Fill(x, y, static_cast<GridElementType>(1 + (x + y) % 6));
    // The free cells lie where x + 3y divides by 4: x = 0 and 4 in the bottom row, 1 and 5 in the
    // next, and so on. Each row and column keeps two of them, so the single square completes no
    // line and cannot open up space. It must be the piece that still fits, or the game would be
    // lost before the drop.
    s.spawner().ChangeBlock(0, "Block_1", GridElementType::Red);
    s.spawner().ChangeBlock(1, "Block_9", GridElementType::Blue);
    s.spawner().ChangeBlock(2, "Block_9", GridElementType::Green);
    Run(20);
    EXPECT_EQ(sink.slots[1], "Piece 2: two by two square, blue, fits nowhere");
    // Row 8, column 1 is x = 0, y = 0, one of the free cells.
    DropThroughMirror(8, 1);
    EXPECT_EQ(s.manager().state(), Orvo::GameState::Lose);
    EXPECT_NE(sink.Said().find("Placed one square, red on row 8, column 1. Plus 1, score 1. No "
                               "piece fits: game over. Score 1."),
              std::string::npos)
        << sink.Said();
}

// The buttons a touch can press now, as the touch points name them and as the mirror has them.
std::set<std::string> Touchable(engine::World& world) {
    std::set<std::string> names;
    const nlohmann::json points = Orvo::app::DescribeTouchPoints(world);
    for (const auto& [name, point] : points["buttons"].items())
        names.insert(name);
    return names;
}
std::set<std::string> Mirrored(const Orvo::reader::ReaderView& view) {
    std::set<std::string> names;
    // Only the first buttonCount entries of the array are in use. Object names are compared and
    // not labels, because the touch points are listed by name.
    for (int i = 0; i < view.buttonCount; ++i)
        names.insert(view.buttons[static_cast<size_t>(i)].object->name());
    return names;
}

TEST_F(ReaderMirrorTest, TheMirrorsButtonsPressTheGamesOwn) {
    ASSERT_TRUE(s.Playing());
    Run(10);
    // Equal sets mean that the mirror offers no button a touch could not press, and leaves none
    // out.
    EXPECT_EQ(Mirrored(mirror->view()), Touchable(s.t.world));
    const int pause = sink.Button("Pause");
    ASSERT_GE(pause, 0) << sink.buttons.size();
    EXPECT_EQ(sink.buttons[static_cast<size_t>(pause)].pressed, 0);
    mirror->PressButton(pause);
    // Gives the pause menu time to open before the scene is checked.
    Run(60);
    EXPECT_EQ(mirror->view().scene, Orvo::reader::Scene::Pause);
    EXPECT_NE(sink.Said().find("Pause menu."), std::string::npos) << sink.Said();
    const int sound = sink.Button("Sound");
    ASSERT_GE(sound, 0);
    EXPECT_EQ(sink.buttons[static_cast<size_t>(sound)].pressed, 1);
    // Compared again with the menu open, since the buttons that can be pressed have changed.
    EXPECT_EQ(Mirrored(mirror->view()), Touchable(s.t.world));
    EXPECT_GE(sink.buttons.size(), 5u) << "pause, sound, new game, leaderboard, home";
    mirror->PressButton(sound);
    Run(5);
    // The index is looked up anew, as buttons are numbered by their place in the current list.
    // Sound goes from 1 to 0, which shows that the press reached the game's own switch.
    EXPECT_EQ(sink.buttons[static_cast<size_t>(sink.Button("Sound"))].pressed, 0);
}

TEST_F(ReaderMirrorTest, AStillGameSendsNothing) {
    ASSERT_TRUE(s.Playing());
    // Lets the opening announcements and changes pass first. Publish still runs in each of the
    // next 30 frames, so it has to hold back whatever has not changed.
    Run(30);
    const int calls = sink.calls;
    Run(30);
    EXPECT_EQ(sink.calls, calls);
}

} // namespace
