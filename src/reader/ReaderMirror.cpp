/*
 * Keeps the sink in step with the game and turns the page's presses into touches. Around each
 * frame come BeforeFrame and AfterFrame; Publish follows and may cover several frames at once.
 * m_Before and m_Now are compared to tell what happened, while m_Told holds what the sink was last
 * given, so that Publish sends the differences. Presses check these views, then start a tap or a
 * drag or change the pick, and any spoken answer waits in m_Line for the next Publish.
 */
#include "reader/ReaderMirror.h"

#include <algorithm>

#include "game/GameManager.h"
#include "harness/ButtonTap.h"
#include "harness/DragDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/ui/Text.h"
#include "reader/PieceNames.h"
#include "reader/ReaderWords.h"
#include "score/ScoreController.h"
#include "tutorial/TutorialData.h"

namespace Orvo::reader {
namespace {

// The words a button shows: its own texts, in order.
void AppendTexts(ReaderText& out, const engine::Transform& t) {
    // An inactive object ends the walk here, so nothing below it is read either.
    if (!t.gameObject().activeInHierarchy())
        return;
    if (const auto* text = t.gameObject().GetComponent<engine::ui::Text>();
        text && text->enabled() && !text->text.empty())
        out.Separate(" ").Append(text->text);
    for (const engine::Transform* child : t.children())
        AppendTexts(out, *child);
}

// The table of labels comes first, then the button's own texts, then the object's name. `out` must
// be empty on entry, or the name would not be used when there are no texts.
void AppendButtonLabel(ReaderText& out, const engine::GameObject& button) {
    const std::string_view name = button.name();
    for (const words::ButtonLabel& entry : words::BUTTONS)
        if (entry.object == name) {
            out.Append(entry.label);
            return;
        }
    AppendTexts(out, button.transform());
    if (out.empty())
        out.Append(name);
}

void AppendCell(ReaderText& out, int x, int y, int8_t type) {
    if (type == EMPTY_CELL)
        out.Format(words::CELL_EMPTY, {RowOf(y), ColumnOf(x)});
    else
        out.Format(words::CELL_FILLED, {RowOf(y), ColumnOf(x), CellLook(type)});
}

} // namespace

// Tap and drag share one finger, so they must not overlap: PressButton refuses during a drag, and
// CanDrop during a tap.
ReaderMirror::ReaderMirror(engine::World& world, engine::InputSystem& input, ReaderSink& sink)
    : m_World(world), m_Sink(sink), m_Tap(std::make_unique<app::ButtonTap>(input, FINGER)),
      m_Drag(std::make_unique<app::DragDriver>(input, FINGER, "reader")) {}

// Defined here, where ButtonTap and DragDriver are complete types; the header only declares them,
// and unique_ptr needs the full type to delete.
ReaderMirror::~ReaderMirror() = default;

void ReaderMirror::BeforeFrame(int64_t frame) {
    m_Frame = frame;
    m_Tap->BeforeFrame();
    m_Drag->BeforeFrame(frame);
}

// The facts are spans and views that own nothing, so they are fetched anew for each Observe call.
// Without a GameManager they stay empty.
GameFacts ReaderMirror::Facts() const {
    GameFacts facts;
    if (!GameManager::s_InstanceExists())
        return facts;
    const GameManager& gm = *GameManager::Instance();
    facts.landing = gm.lastPlacement().landing.span();
    facts.breaking = gm.lastPlacement().breaking.span();
    if (const ScoreController* score = gm.scoreController())
        facts.praise = score->lastPraise();
    if (const TutorialData* step = gm.currentTutorialData())
        facts.tutorialTargets = step->targetPositions;
    return facts;
}

void ReaderMirror::AfterFrame() {
    // Must come before ReadGame overwrites m_Now, or there would be no earlier view to compare
    // with.
    m_Before = m_Now;
    ReadGame(m_Now);
    // Appends to m_Line, so the news of several frames gathers there until Publish sends it.
    m_Announcer.Observe(m_Before, m_Now, Facts(), m_Line);
    m_FrameRan = true;
    // A picked piece that has gone (placed by a finger, a new game, a screen over the board) is
    // let go.
    if (m_Picked >= 0 && (m_Now.tray[static_cast<size_t>(m_Picked)].type < 0 || !m_Now.boardShown ||
                          m_Now.scene != Scene::Play))
        m_Picked = -1;
}

void ReaderMirror::Publish(bool pictureChanged) {
    // The first call reads the screen even if no frame has run, as everything is about to be sent.
    if ((m_FrameRan && pictureChanged) || !m_ToldAny)
        ReadScreen(m_World, m_Now);
    m_FrameRan = false;
    const ReaderView& now = m_Now;
    const ReaderView& told = m_Told;
    // Until something has been told, m_Told holds just defaults, so comparing with it could hide
    // values the sink never got.
    const bool all = !m_ToldAny;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    const bool layout =
        all || now.board != told.board || m_ToldWidth != width || m_ToldHeight != height ||
        std::any_of(now.tray.begin(), now.tray.end(), [&](const SlotView& s) {
            // The slot's index is found from its address within the array.
            return s.box != told.tray[static_cast<size_t>(&s - now.tray.data())].box;
        });
    if (all)
        m_Sink.Captions(words::BOARD, words::TRAY);
    if (layout) {
        std::array<Box, SLOTS> slots{};
        for (int i = 0; i < SLOTS; ++i)
            slots[static_cast<size_t>(i)] = now.tray[static_cast<size_t>(i)].box;
        m_Sink.Layout(width, height, now.board, slots);
        m_ToldWidth = width;
        m_ToldHeight = height;
    }
    if (all || now.boardShown != told.boardShown)
        m_Sink.BoardShown(now.boardShown);
    // From the top row down, so the sink's cell indices rise from 0. With a side of 8, x = 2 and y
    // = 5 is row 3 and index (3 - 1) * 8 + 2 = 18.
    for (int y = BOARD_SIDE - 1; y >= 0; --y)
        for (int x = 0; x < BOARD_SIDE; ++x) {
            const auto i = static_cast<size_t>(x + BOARD_SIDE * y);
            if (!all && now.cells[i] == told.cells[i])
                continue;
            m_Label.Clear();
            AppendCell(m_Label, x, y, now.cells[i]);
            m_Sink.Cell((RowOf(y) - 1) * BOARD_SIDE + x, m_Label.view());
        }
    // Whether a slot can be pressed depends on the scene as well as its piece, so a change here
    // sends the slots again even when their pieces are the same.
    const bool playable = now.boardShown && now.scene == Scene::Play;
    const bool wasPlayable = told.boardShown && told.scene == Scene::Play;
    for (int i = 0; i < SLOTS; ++i) {
        const SlotView& slot = now.tray[static_cast<size_t>(i)];
        const bool picked = m_Picked == i;
        if (!all && slot == told.tray[static_cast<size_t>(i)] && playable == wasPlayable &&
            picked == (m_PickedTold == i))
            continue;
        m_Label.Clear();
        if (slot.type < 0) {
            m_Label.Format(words::SLOT_EMPTY, {i + 1});
        } else {
            ReaderText piece;
            Announcer::AppendSlot(piece, slot);
            m_Label.Format(slot.fits ? words::SLOT_PIECE : words::SLOT_PIECE_NO_ROOM,
                           {i + 1, piece.view()});
        }
        // A piece without room stays enabled; only its label differs.
        m_Sink.Slot(i, m_Label.view(), playable && slot.type >= 0, picked);
    }
    m_PickedTold = m_Picked;
    if (all || now.score != told.score || now.best != told.best) {
        m_Label.Clear();
        m_Label.Format(words::SCORES, {now.score, now.best});
        m_Sink.Scores(m_Label.view());
    }
    // Entries of m_Told at or past its count are not compared, as they don't stand for a button
    // the sink shows.
    for (int i = 0; i < now.buttonCount; ++i) {
        const ButtonView& b = now.buttons[static_cast<size_t>(i)];
        if (!all && i < told.buttonCount && b == told.buttons[static_cast<size_t>(i)])
            continue;
        m_Label.Clear();
        AppendButtonLabel(m_Label, *b.object);
        m_Sink.Button(i, m_Label.view(), b.box, b.pressed);
    }
    if (all || now.buttonCount != told.buttonCount)
        m_Sink.ButtonCount(now.buttonCount);
    for (int i = 0; i < now.textCount; ++i) {
        const TextView& t = now.texts[static_cast<size_t>(i)];
        if (!all && i < told.textCount && t == told.texts[static_cast<size_t>(i)])
            continue;
        m_Sink.Text(i, t.text->text);
    }
    if (all || now.textCount != told.textCount)
        m_Sink.TextCount(now.textCount);
    if (!m_Line.empty()) {
        m_Sink.Announce(m_Line.view());
        m_Line.Clear();
    }
    // Last, because `told` refers to m_Told and the comparisons above need the old values.
    m_Told = now;
    m_ToldAny = true;
}

// m_PickedTold starts at -2, which equals neither a slot nor the -1 of no pick, so this is true
// until the first Publish.
bool ReaderMirror::pending() const {
    return !m_Line.empty() || m_Picked != m_PickedTold;
}

bool ReaderMirror::busy() const {
    return m_Drag->active() || m_Tap->down();
}

void ReaderMirror::Say(std::string_view line) {
    m_Line.Separate(" ").Append(line);
}

void ReaderMirror::PressButton(int index) {
    // The index is checked against m_Told, since the page pressed what it was last sent, not what
    // has been read since.
    if (index < 0 || index >= m_Told.buttonCount)
        return;
    if (m_Drag->active()) {
        Say(words::NOT_NOW);
        return;
    }
    const Box& box = m_Told.buttons[static_cast<size_t>(index)].box;
    const float x = box.x + box.width * 0.5f;
    // The box is measured from the top and the touch from the bottom: at height 800, a box at y
    // 100 and 40 high is touched at 800 - 120 = 680.
    const float y = static_cast<float>(engine::Screen::height()) - (box.y + box.height * 0.5f);
    m_Tap->Press({x, y});
}

void ReaderMirror::PressSlot(int slot) {
    if (slot < 0 || slot >= SLOTS)
        return;
    const SlotView& piece = m_Now.tray[static_cast<size_t>(slot)];
    if (piece.type < 0 || !m_Now.boardShown || m_Now.scene != Scene::Play)
        return;
    // A second press on the same slot lets the piece go without a word; another slot replaces the
    // pick.
    if (m_Picked == slot) {
        m_Picked = -1;
        return;
    }
    m_Picked = slot;
    ReaderText name;
    Announcer::AppendSlot(name, piece);
    // How a piece is placed is told with the first piece picked.
    m_Line.Separate(" ").Format(m_HintGiven ? words::PICKED : words::PICKED_FIRST, {name.view()});
    m_HintGiven = true;
}

// Asks the game for its present state and the last view for the scene and a held piece, so a drop
// waits until no other move is under way.
bool ReaderMirror::CanDrop() const {
    if (!GameManager::s_InstanceExists() || m_Drag->active() || m_Tap->down())
        return false;
    const GameManager& gm = *GameManager::Instance();
    return gm.state() == GameState::Playing && !gm.placingBlock() && m_Now.boardShown &&
           m_Now.scene == Scene::Play && m_Now.held < 0;
}

void ReaderMirror::PressCell(int row, int column) {
    if (row < 1 || row > BOARD_SIDE || column < 1 || column > BOARD_SIDE)
        return;
    if (m_Picked < 0) {
        Say(words::PICK_FIRST);
        return;
    }
    // The pick is kept on refusal, so the same cell can be pressed again later.
    if (!CanDrop()) {
        Say(words::NOT_NOW);
        return;
    }
    const SlotView& piece = m_Now.tray[static_cast<size_t>(m_Picked)];
    // The top left square: the left end of the piece's top row.
    int anchor = 0;
    // For cells (0,0), (0,1) and (1,1) the anchor moves to index 1: it is higher than the first,
    // and the third is level with it but further right.
    for (int i = 1; i < piece.cellCount; ++i) {
        const GridCoordinate& c = piece.cells[static_cast<size_t>(i)];
        const GridCoordinate& best = piece.cells[static_cast<size_t>(anchor)];
        if (c.y > best.y || (c.y == best.y && c.x < best.x))
            anchor = i;
    }
    // Turns the page's row and column into board coordinates: row 3, column 4 on a side of 8 is x
    // = 3, y = 5. The drag is set for the frame after the last one begun.
    m_Drag->Start(m_Picked, column - 1, BOARD_SIDE - row, m_Frame + 1, 0, false, anchor);
    // The pick ends as the drag starts, whether or not the game then accepts the drop.
    m_Picked = -1;
}

} // namespace Orvo::reader
