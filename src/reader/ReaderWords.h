// Every word the page's reader says (the mirror of the canvas and its live region), in English:
// the source texts a translation replaces, kept in one place. A text with {0}, {1} takes its
// values in that order; each is a whole phrase, so a language can put them where it needs.
#pragma once

#include <array>
#include <string_view>

namespace Orvo::reader::words {

using Text = std::string_view;

// The board and its cells. Rows count from the top, columns from the left.
inline constexpr Text BOARD = "Board, 8 by 8: row 1 is the top row, column 1 the left column";
inline constexpr Text CELL_EMPTY = "Row {0}, column {1}: empty";
inline constexpr Text CELL_FILLED = "Row {0}, column {1}: {2}";
// What a filled cell shows, by colour number (grey is a lost board's), and a piece's colour.
inline constexpr std::array<Text, 8> CELL_LOOKS = {"grey",         "blue circle", "yellow diamond",
                                                   "red triangle", "pink square", "green star",
                                                   "cyan plus",    "purple heart"};
inline constexpr std::array<Text, 8> COLOURS = {"grey", "blue",  "yellow", "red",
                                                "pink", "green", "cyan",   "purple"};

// The tray and its pieces.
inline constexpr Text TRAY = "Pieces";
inline constexpr Text SLOT_PIECE = "Piece {0}: {1}";
inline constexpr Text SLOT_PIECE_NO_ROOM = "Piece {0}: {1}, fits nowhere";
inline constexpr Text SLOT_EMPTY = "Piece {0}: none";
inline constexpr Text PIECE = "{0}, {1}"; // shape, colour: "three in a row, red"
inline constexpr std::array<Text, 9> NUMBERS = {"no",   "one", "two",   "three", "four",
                                                "five", "six", "seven", "eight"};
inline constexpr Text SHAPE_ONE = "one square";
inline constexpr Text SHAPE_ROW = "{0} in a row";
inline constexpr Text SHAPE_COLUMN = "{0} in a column";
inline constexpr Text SHAPE_SQUARE = "{0} by {0} square";
inline constexpr Text SHAPE_RECTANGLE = "{0} wide, {1} high block";
// Corners by the side they open to: up-right, up-left, down-left, down-right.
inline constexpr std::array<Text, 4> SHAPE_SMALL_CORNER = {
    "small corner, open to the top right", "small corner, open to the top left",
    "small corner, open to the bottom left", "small corner, open to the bottom right"};
inline constexpr std::array<Text, 4> SHAPE_LARGE_CORNER = {
    "large corner, open to the top right", "large corner, open to the top left",
    "large corner, open to the bottom left", "large corner, open to the bottom right"};
inline constexpr Text SHAPE_OTHER = "piece of {0} squares";

// The scores.
inline constexpr Text SCORES = "Score {0}, best {1}";

// Cells in a sentence: each row's run, or one column's.
inline constexpr Text CELLS_ONE = "row {0}, column {1}";
inline constexpr Text CELLS_ROW_RUN = "row {0}, columns {1} to {2}";
inline constexpr Text CELLS_ROW_PAIR = "row {0}, columns {1} and {2}";
inline constexpr Text CELLS_COLUMN_RUN = "column {0}, rows {1} to {2}";
inline constexpr Text CELLS_COLUMN_PAIR = "column {0}, rows {1} and {2}";
inline constexpr Text CELLS_ROW_OTHER = "row {0}, column {1}";
inline constexpr Text CELLS_SEPARATOR = "; ";
inline constexpr Text LIST_SEPARATOR = ", ";

// What happened, said in the live region.
inline constexpr Text PICKED_FIRST =
    "Picked {0}. Choose the cell for its top left square, the left end of its top row.";
inline constexpr Text PICKED = "Picked {0}.";
inline constexpr Text PICK_FIRST = "Pick a piece first.";
inline constexpr Text NOT_NOW = "Not now: the game is busy.";
inline constexpr Text PLACED = "Placed {0} on {1}.";
inline constexpr Text BROKEN = "Broken: {0}.";
inline constexpr Text LINE_ROW = "row {0}";
inline constexpr Text LINE_COLUMN = "column {0}";
inline constexpr Text POINTS = "Plus {0}, score {1}.";
inline constexpr Text NEW_BEST_IN_PLAY = "A new best score!";
inline constexpr Text NEW_PIECES = "New pieces: {0}.";
inline constexpr Text PIECES_NOW = "Pieces: {0}.";
inline constexpr Text PIECES_SEPARATOR = "; ";
inline constexpr Text WENT_BACK = "Not placed: {0} went back, {1}.";
inline constexpr Text WENT_BACK_PLAIN = "Not placed: {0} went back.";
inline constexpr Text WHY_OFF_BOARD = "it was not over the board";
inline constexpr Text WHY_PART_OFF = "part of it was off the board";
inline constexpr Text WHY_TAKEN = "{0} taken";
inline constexpr Text WHY_TUTORIAL = "in the tutorial it goes on the lit cells";
inline constexpr Text WHY_BUSY = "the last piece was still landing";
inline constexpr Text GAME_OVER = "No piece fits: game over. Score {0}.";
inline constexpr Text GAME_OVER_BEST = "A new best!";
inline constexpr Text TUTORIAL_STEP = "Tutorial: put {0} on {1}.";

// Screens as they come up.
inline constexpr Text SCREEN_PLAY = "The board.";
inline constexpr Text SCREEN_PAUSE = "Pause menu.";
inline constexpr Text SCREEN_HOME = "Home screen.";
inline constexpr Text SCREEN_GAME_OVER = "Game over screen.";
inline constexpr Text SCREEN_RATING = "Rating.";
inline constexpr Text SCREEN_QUIT = "Quit the game?";
inline constexpr Text SCREEN_LEADERBOARD = "Leaderboard.";
inline constexpr Text SCREEN_AD = "An ad. Its close button comes up after a few seconds.";

// Buttons without words of their own on the canvas, by object name.
struct ButtonLabel {
    Text object;
    Text label;
};
inline constexpr std::array<ButtonLabel, 15> BUTTONS = {{
    {"MenuPauseButton", "Pause"},
    {"MenuSoundButton", "Sound"},
    {"MenuReplayButton", "New game"},
    {"MenuLeaderboardButton", "Leaderboard"},
    {"MenuHomeButton", "Home"},
    {"HomePlayButton", "Play"},
    {"HomeLeaderboardButton", "Leaderboard"},
    {"HomeRateButton", "Rate Tilvara"},
    {"GameOverReplayButton", "Play again"},
    {"GameOverLeaderboardButton", "Leaderboard"},
    {"GameOverRateButton", "Rate Tilvara"},
    {"LeaderboardCloseButton", "Close the leaderboard"},
    {"AdClose", "Close the ad"},
    {"GalleryPopupClose", "Close"},
    {"GalleryButton", "Gallery"},
}};

} // namespace Orvo::reader::words
