/*
 * Compares two successive views of the game and appends sentences telling a listener what changed
 * between them. Observe drives this and needs the views in the order they happened. A placement
 * can span several calls: Begin stores the facts of the drop, and Finish speaks from them once
 * placing ends or the game is lost. Until then the stored placement holds back the separate
 * sentence about new pieces.
 */
#include "reader/Announcer.h"

#include <algorithm>
#include <cstdint>

#include "reader/PieceNames.h"
#include "reader/ReaderWords.h"

namespace Orvo::reader {
namespace {

// Empty for None and Loading, which Observe takes as nothing to say.
std::string_view SceneWords(Scene scene) {
    switch (scene) {
    case Scene::Play:
        return words::SCREEN_PLAY;
    case Scene::Pause:
        return words::SCREEN_PAUSE;
    case Scene::Home:
        return words::SCREEN_HOME;
    case Scene::GameOver:
        return words::SCREEN_GAME_OVER;
    case Scene::Rating:
        return words::SCREEN_RATING;
    case Scene::Quit:
        return words::SCREEN_QUIT;
    case Scene::Leaderboard:
        return words::SCREEN_LEADERBOARD;
    case Scene::Ad:
        return words::SCREEN_AD;
    case Scene::None:
    case Scene::Loading:
        break;
    }
    return {};
}

bool HasPiece(const ReaderView& view) {
    return std::any_of(view.tray.begin(), view.tray.end(),
                       [](const SlotView& s) { return s.type >= 0; });
}

// The rows and columns whose eight cells are all among `cells`.
void AppendLines(ReaderText& out, std::span<const GridCoordinate> cells) {
    // Bit x + 8 * y stands for a cell, so a cell listed twice counts once. Cells outside the board
    // are skipped, as their shift could be negative or land in another row.
    uint64_t mask = 0;
    for (const GridCoordinate& c : cells)
        if (c.x >= 0 && c.x < BOARD_SIDE && c.y >= 0 && c.y < BOARD_SIDE)
            mask |= uint64_t{1} << (c.x + BOARD_SIDE * c.y);
    ReaderText lines;
    for (int row = 1; row <= BOARD_SIDE; ++row) {
        // Rows are spoken from the top while y grows upwards: row 1 is y 7, bits 56 to 63.
        const int y = BOARD_SIDE - row;
        const uint64_t full = uint64_t{0xFF} << (BOARD_SIDE * y);
        if ((mask & full) == full)
            lines.Separate(words::LIST_SEPARATOR).Format(words::LINE_ROW, {row});
    }
    for (int column = 1; column <= BOARD_SIDE; ++column) {
        // Column 3 needs bits 2, 10, 18 and so on up to 58.
        uint64_t full = 0;
        for (int y = 0; y < BOARD_SIDE; ++y)
            full |= uint64_t{1} << (column - 1 + BOARD_SIDE * y);
        if ((mask & full) == full)
            lines.Separate(words::LIST_SEPARATOR).Format(words::LINE_COLUMN, {column});
    }
    if (!lines.empty())
        out.Separate(" ").Format(words::BROKEN, {lines.view()});
}

} // namespace

void Announcer::AppendSlot(ReaderText& out, const SlotView& slot) {
    AppendPiece(out, std::span<const GridCoordinate>(slot.cells.data(), slot.cellCount), slot.type);
}

void Announcer::AppendTray(ReaderText& out, const ReaderView& view) {
    ReaderText pieces;
    for (const SlotView& slot : view.tray)
        if (slot.type >= 0) {
            pieces.Separate(words::PIECES_SEPARATOR);
            AppendSlot(pieces, slot);
        }
    out.Append(pieces.view());
}

// Piece, score and counters come from the view before the drop, so Finish can measure all that
// changed since. The cells are copied because Finish may run in a later call with other facts.
void Announcer::Begin(const ReaderView& before, const GameFacts& facts) {
    Placement& p = m_Placement;
    p = {};
    p.active = true;
    if (before.held >= 0 && before.held < SLOTS)
        p.piece = before.tray[static_cast<size_t>(before.held)];
    // Lists longer than the fixed arrays are cut to fit.
    p.landingCount = static_cast<int>(std::min(facts.landing.size(), p.landing.size()));
    std::copy_n(facts.landing.begin(), p.landingCount, p.landing.begin());
    p.breakingCount = static_cast<int>(std::min(facts.breaking.size(), p.breaking.size()));
    std::copy_n(facts.breaking.begin(), p.breakingCount, p.breaking.begin());
    p.scoreBefore = before.score;
    p.spawnedBefore = before.spawnedCount;
    p.praiseBefore = before.praiseCount;
}

void Announcer::Finish(const ReaderView& now, const GameFacts& facts, ReaderText& out) {
    Placement& p = m_Placement;
    p.active = false;
    ReaderText piece;
    if (p.piece.type >= 0)
        AppendSlot(piece, p.piece);
    ReaderText cells;
    AppendCells(cells, std::span<const GridCoordinate>(p.landing.data(), p.landingCount));
    out.Separate(" ").Format(words::PLACED, {piece.view(), cells.view()});
    AppendLines(out, std::span<const GridCoordinate>(p.breaking.data(), p.breakingCount));
    if (now.praiseCount != p.praiseBefore && !facts.praise.empty())
        out.Separate(" ").Append(facts.praise);
    // With 120 before the drop and 150 now, this passes 30 and 150.
    out.Separate(" ").Format(words::POINTS, {now.score - p.scoreBefore, now.score});
    // Told once a game, and not at all when the best before it was 0.
    if (!m_NewBestTold && now.bestBeforeGame > 0 && now.score > now.bestBeforeGame) {
        m_NewBestTold = true;
        out.Separate(" ").Append(words::NEW_BEST_IN_PLAY);
    }
    // Compared with the count from Begin, so a refill at any moment of the placement is told here,
    // after its points.
    if (now.spawnedCount != p.spawnedBefore && HasPiece(now)) {
        ReaderText tray;
        AppendTray(tray, now);
        out.Separate(" ").Format(words::NEW_PIECES, {tray.view()});
    }
}

void Announcer::AppendRefusal(const ReaderView& before, ReaderText& out) {
    ReaderText piece;
    if (before.held >= 0 && before.held < SLOTS)
        AppendSlot(piece, before.tray[static_cast<size_t>(before.held)]);
    int off = 0;
    std::array<GridCoordinate, MAX_PIECE_CELLS> taken{};
    size_t takenCount = 0;
    // A held cell on the board is an index: 19 is x 3, y 2.
    for (int i = 0; i < before.heldCount; ++i) {
        const int8_t cell = before.heldCells[static_cast<size_t>(i)];
        if (cell == OFF_BOARD)
            ++off;
        else if (before.cells[static_cast<size_t>(cell)] != EMPTY_CELL)
            taken[takenCount++] = {cell % BOARD_SIDE, cell / BOARD_SIDE};
    }
    ReaderText why;
    // The first match wins: with one cell off the board and one on a taken cell, the taken cell is
    // named. Without the count check, a piece with no cells would pass as wholly off the board.
    if (before.heldCount > 0 && off == before.heldCount) {
        why.Append(words::WHY_OFF_BOARD);
    } else if (takenCount > 0) {
        ReaderText cells;
        AppendCells(cells, std::span<const GridCoordinate>(taken.data(), takenCount));
        why.Format(words::WHY_TAKEN, {cells.view()});
    } else if (off > 0) {
        why.Append(words::WHY_PART_OFF);
    } else if (before.tutorialStep > 0) {
        why.Append(words::WHY_TUTORIAL);
    } else if (before.placing) {
        why.Append(words::WHY_BUSY);
    }
    if (why.empty())
        out.Separate(" ").Format(words::WENT_BACK_PLAIN, {piece.view()});
    else
        out.Separate(" ").Format(words::WENT_BACK, {piece.view(), why.view()});
}

void Announcer::Observe(const ReaderView& before, const ReaderView& now, const GameFacts& facts,
                        ReaderText& out) {
    // A new game: a new best is told afresh.
    if (now.placed < before.placed || now.state == GameState::StartUp)
        m_NewBestTold = false;
    // A successful drop is tested first, so the emptied hand is not told as a refusal. Begin also
    // precedes the check for Finish, so a drop that loses the game at once is told in this same
    // call.
    if (now.placed > before.placed)
        Begin(before, facts);
    else if (before.held >= 0 && now.held < 0)
        AppendRefusal(before, out);

    // Losing ends a placement even while placing is still set, so its points come before the
    // game-over line.
    const bool lost = now.state == GameState::Lose && before.state != GameState::Lose;
    if (m_Placement.active && ((before.placing && !now.placing) || lost))
        Finish(now, facts, out);
    else if (now.spawnedCount != before.spawnedCount && HasPiece(now) && !m_Placement.active &&
             now.boardShown && before.boardShown) {
        // Both views must show the board: one just coming up lists its tray below, and the pieces
        // would be named twice.
        ReaderText tray;
        AppendTray(tray, now);
        out.Separate(" ").Format(words::NEW_PIECES, {tray.view()});
    }
    if (lost)
        out.Separate(" ").Format(words::GAME_OVER, {now.score});

    // Play is left out, as the branches below announce it.
    if (now.scene != before.scene && now.scene != Scene::Play && !SceneWords(now.scene).empty())
        out.Separate(" ").Append(SceneWords(now.scene));
    if (now.boardShown && !before.boardShown) {
        // The board after the start or a screen, with what the tray offers.
        out.Separate(" ").Append(words::SCREEN_PLAY);
        if (HasPiece(now)) {
            ReaderText tray;
            AppendTray(tray, now);
            out.Separate(" ").Format(words::PIECES_NOW, {tray.view()});
        }
    } else if (now.scene == Scene::Play && before.scene == Scene::Pause) {
        out.Separate(" ").Append(words::SCREEN_PLAY);
    }
    // The game-over screen's badge, once the screen is in front.
    const auto badge = [](const ReaderView& v) { return v.newBest && v.scene == Scene::GameOver; };
    // The flag and the screen may come in either order; this speaks when both first hold.
    if (badge(now) && !badge(before))
        out.Separate(" ").Append(words::GAME_OVER_BEST);

    if (now.tutorialStep != before.tutorialStep && now.tutorialStep > 0) {
        ReaderText piece;
        // Only the first filled slot is named.
        for (const SlotView& slot : now.tray)
            if (slot.type >= 0 && piece.empty())
                AppendSlot(piece, slot);
        ReaderText cells;
        AppendCells(cells, facts.tutorialTargets);
        out.Separate(" ").Format(words::TUTORIAL_STEP, {piece.view(), cells.view()});
    }
}

} // namespace Orvo::reader
