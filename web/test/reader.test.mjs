// A screen-reader listener plays the page: it reads only the live region and the mirror of the
// canvas, presses only the mirror's buttons (focus and Enter, as a screen reader does), and
// learns every placement, line, score and the game over from what it hears; the game's own
// state document is read only to check that what it learnt is true.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { SHOTS, TEST_TIMEOUT, openPage, waitForState } from '../browser.mjs';
import {
  boardOf, cellsOf, choosePlace, hear, heard, hearLiveRegion, linesOf, pieceOf, picture,
  pressButton, pressCell, pressSlot, readMirror,
} from '../listener.mjs';

// The bottom row's three left cells free and a few single free cells that touch nothing: three
// in a row there breaks that row; after the single square no two by two square fits.
function nearLossPrefs() {
  const free = new Set(['0,0', '1,0', '2,0', '0,5', '1,3', '2,5']);
  const grid = [];
  for (let x = 0; x < 8; ++x)
    for (let y = 0; y < 8; ++y)
      if (!free.has(`${x},${y}`))
        grid.push({ coordX: x, coordY: y, type: 1 + ((x + y) % 6) });
  const tray = { blocks: [{ id: 'Block_11_3', type: 3 }, { id: 'Block_1', type: 1 },
    { id: 'Block_9', type: 5 }], spawnedCount: 30 };
  return { int: { prefs_shown_tutorial: 1, prefs_last_score: 20, prefs_high_score: 30 },
    float: {}, string: { prefs_board_saved_data: JSON.stringify({ grid }),
      prefs_block_saved_data: JSON.stringify(tray) } };
}

// What the game holds, to check the listener against: filled cells by [row - 1][column - 1].
function truth(state) {
  const rows = Array.from({ length: 8 }, () => Array(8).fill(false));
  for (const cell of state.board.grid || [])
    rows[7 - cell.coordY][cell.coordX] = true;
  return rows;
}

// One move as the listener makes it: pick a piece that fits, choose the cell for its top left
// square, press both, and learn the outcome from the line that follows.
async function placeAPiece(page, known, from) {
  const mirror = await readMirror(page);
  assert.deepEqual(boardOf(mirror.cells), known.board, 'the mirror shows the board it has heard');
  for (let slot = 0; slot < 3; ++slot) {
    const piece = pieceOf(mirror.slots[slot].label);
    if (!piece || !piece.fits)
      continue;
    const place = choosePlace(known.board, picture(piece.shape));
    assert.ok(place, `a place for ${piece.shape}, which the mirror says fits`);
    await pressSlot(page, slot);
    await hear(page, new RegExp(`^Picked ${piece.shape}, ${piece.colour}\\.`), from);
    await pressCell(page, place.row, place.column);
    const { line, at } = await hear(page, /^Placed /, from);
    const m = /^Placed (.+), (\w+) on (.+?)\.( Broken: (.+?)\.)?.* Plus (\d+), score (\d+)\./.exec(line);
    assert.ok(m, line);
    assert.equal(m[1], piece.shape);
    for (const [r, c] of cellsOf(m[3]))
      known.board[r - 1][c - 1] = true;
    if (m[5]) {
      const { rows, columns } = linesOf(m[5]);
      for (const r of rows)
        known.board[r - 1].fill(false);
      for (const c of columns)
        for (const line of known.board)
          line[c - 1] = false;
      known.lines += rows.length + columns.length;
    }
    assert.equal(Number(m[7]), known.score + Number(m[6]), 'the points add up to the score');
    known.score = Number(m[7]);
    known.placements += 1;
    return { line, at, piece };
  }
  return null;
}

// Checks what the listener has learnt against the game.
async function checkAgainstTheGame(page, known) {
  const state = await waitForState(page, (s) => s.placedBlockCount === known.placements,
    'the placements it heard');
  assert.equal(state.score, known.score, 'the score it heard');
  assert.equal(state.placedBlockCount, known.placements, 'every placement was told');
  assert.deepEqual(truth(state), known.board, 'the board it pictured from what it heard');
}

// Every board cell of the mirror lies over the cell drawn under it (switch access and a
// screen reader's touch exploration press where the player sees), whatever its label's length.
async function checkCellsLieOverTheBoard(page) {
  const state = await page.evaluate(() => window.tilvaraState());
  const [width, height] = state.touchPoints.screen;
  const { box, cells } = await page.evaluate(() => ({
    box: document.getElementById('canvas').getBoundingClientRect().toJSON(),
    cells: [...document.querySelectorAll('#reader-board button')]
      .map((b) => b.getBoundingClientRect().toJSON()),
  }));
  const scale = Math.min(box.width / width, box.height / height);
  const left = box.left + (box.width - width * scale) / 2;
  const top = box.top + (box.height - height * scale) / 2;
  const [a, b] = [state.touchPoints.cells[0][0], state.touchPoints.cells[1][0]];
  const pitch = Math.abs(b[0] - a[0]);
  cells.forEach((cell, i) => {
    const row = Math.floor(i / 8) + 1, column = (i % 8) + 1;
    const x = (cell.x + cell.width / 2 - left) / scale;
    const y = height - (cell.y + cell.height / 2 - top) / scale;
    const [cx, cy] = state.touchPoints.cells[column - 1][8 - row];
    assert.ok(Math.abs(x - cx) < pitch / 4 && Math.abs(y - cy) < pitch / 4,
      `row ${row}, column ${column}: mirror at (${x.toFixed(0)}, ${y.toFixed(0)}), drawn at (${cx.toFixed(0)}, ${cy.toFixed(0)})`);
  });
}

// Waits through a full-screen ad, pressing its close button once the mirror shows it.
async function closeAnyAd(page) {
  for (let i = 0; i < 200; ++i) {
    const state = await page.evaluate(() => window.tilvaraState());
    if (!state.ads.showing)
      return;
    await pressButton(page, 'Close the ad');
    await page.waitForTimeout(100);
  }
  throw new Error('the ad never closed');
}

// Presses a screen's button until the reader says the board is back (a screen that is still
// coming in does not take presses yet, as a player finds).
async function pressUntilTheBoard(page, label) {
  const from = (await heard(page)).length;
  for (let i = 0; i < 40; ++i) {
    await pressButton(page, label);
    const lines = await heard(page);
    if (lines.slice(from).some((line) => line.startsWith('The board.')))
      return;
    await page.waitForTimeout(250);
  }
  throw new Error(`"${label}" never brought the board back`);
}

test('a screen-reader listener plays through the mirror and learns every placement, line, score and the game over',
  { timeout: TEST_TIMEOUT }, async (t) => {
  mkdirSync(SHOTS, { recursive: true });
  const prefs = JSON.stringify(nearLossPrefs());
  const init = `(${hearLiveRegion})();
    if (!localStorage.getItem('tilvara.prefs')) localStorage.setItem('tilvara.prefs', ${JSON.stringify(prefs)});`;
  const { page, server, problems } = await openPage(t, { init });
  await page.goto(server.url);

  // The start-up ad, then the board and what the tray offers.
  await hear(page, /^An ad\./);
  await closeAnyAd(page);
  await hear(page, /^The board\. Pieces: three in a row, red; one square, blue; two by two square, green\.$/);
  const known = { board: boardOf((await readMirror(page)).cells), score: 20, lines: 0, placements: 0 };
  assert.equal((await readMirror(page)).scores, 'Score 20, best 30');

  // Three in a row breaks the bottom row and beats the best; the single square breaks another
  // and leaves no room.
  const first = await placeAPiece(page, known, 0);
  assert.match(first.line, /^Placed three in a row, red on row 8, columns 1 to 3\. Broken: row 8\. Plus 13, score 33\. A new best score!$/);
  await checkAgainstTheGame(page, known);
  await page.screenshot({ path: path.join(SHOTS, 'reader-1-placed.png') });
  const second = await placeAPiece(page, known, first.at + 1);
  assert.match(second.line,
    /^Placed one square, blue on row 5, column 2\. Broken: row 5\. Plus 11, score 44\. No piece fits: game over\. Score 44\.$/);
  // The game is lost at once; its score is taken as the lose flow starts.
  const over = await waitForState(page, (s) => s.state === 'Lose' && s.losingScore > 0,
    'the lost game');
  assert.equal(over.losingScore, 44);
  assert.equal(over.placedBlockCount, 2);
  // The lost game's ad, closed as soon as its close button is there, then the game-over screen.
  await hear(page, /^An ad\./, second.at);
  await closeAnyAd(page);
  await hear(page, /^Game over screen\. A new best!$/, second.at);
  const screen = await readMirror(page);
  assert.ok(screen.texts.includes('GAME OVER'), JSON.stringify(screen.texts));
  assert.ok(screen.buttons.includes('Play again'), JSON.stringify(screen.buttons));
  assert.equal(screen.board, false, 'no board while the game-over screen covers it');
  await page.screenshot({ path: path.join(SHOTS, 'reader-2-game-over.png') });

  // A new game through the mirror's Play again: a refused drop, then moves until it has heard
  // three placements.
  await pressUntilTheBoard(page, 'Play again');
  const fresh = await waitForState(page, (s) => s.state === 'Playing' && s.score === 0 &&
    s.tray.some((slot) => slot.id), 'the new game');
  Object.assign(known, { board: truth(fresh), score: 0, placements: 0 });
  const mirror = await readMirror(page);
  const wide = mirror.slots.map((s) => pieceOf(s.label)).findIndex((p) => p &&
    picture(p.shape).some(([, c]) => c > 0));
  if (wide >= 0) {
    const from = (await heard(page)).length;
    const offsets = picture(pieceOf(mirror.slots[wide].label).shape);
    await pressSlot(page, wide);
    await pressCell(page, 1, 9 - Math.max(...offsets.map(([, c]) => c)));
    await hear(page, /^Not placed: .+ went back, part of it was off the board\.$/, from);
    await checkAgainstTheGame(page, known);
  }
  let from = (await heard(page)).length;
  for (let move = 0; move < 3; ++move) {
    const placed = await placeAPiece(page, known, from);
    assert.ok(placed, 'a piece to place');
    from = placed.at + 1;
    await checkAgainstTheGame(page, known);
  }
  await checkCellsLieOverTheBoard(page);
  await page.screenshot({ path: path.join(SHOTS, 'reader-3-new-game.png') });
  writeFileSync(path.join(SHOTS, 'reader-heard.txt'), (await heard(page)).join('\n') + '\n');
  assert.deepEqual(problems, [], 'the page raised no errors');
});
