// Plays the web build as a person on a phone would: Debian's Chromium, a portrait phone
// viewport with touch, one block dragged from the tray onto the board with touch events, and
// the same board and score after the page is reloaded, also at once after the drop; and the
// same game in a browser without WebGL. Screenshots go to build-web/shots/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  SHOTS, TEST_TIMEOUT, openPage, pixelsAt, playing, toPage, touchDrag, waitForState,
} from '../browser.mjs';

const QUERY = '?ad_fill=0&prefs_shown_tutorial=1';

// A new game on a phone page, and slot 0's block dragged onto the empty board by touch.
async function startAndDrag(t, options) {
  const { page, context, server, problems, consoleLines } = await openPage(t, options);
  await page.goto(server.url + QUERY);
  const start = await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
    'the game to be ready for play');
  const canvas = await page.locator('#canvas').boundingBox();
  const { screen, traySlots, cells } = start.touchPoints;
  const from = toPage(traySlots[0], screen, canvas);
  // The finger holds the block by its middle and the block rides above it while dragged:
  // aim low and a little left of the middle of the empty board, where every starting
  // block fits.
  const to = toPage(cells[3][1], screen, canvas);
  const cdp = await context.newCDPSession(page);
  return { page, problems, consoleLines, start, canvas, drag: () => touchDrag(page, cdp, from, to) };
}

test('a touch drag places a block, scores, and the game survives a reload',
  { timeout: TEST_TIMEOUT }, async (t) => {
  mkdirSync(SHOTS, { recursive: true });
  const { page, problems, start, drag } = await startAndDrag(t);
  assert.equal(start.score, 0, 'a new game starts at 0');
  assert.equal(start.prefs.int.prefs_shown_tutorial, 1, 'the query presets the tutorial as shown');
  await page.screenshot({ path: path.join(SHOTS, '1-ready.png') });
  await drag();

  // The score counts at the drop; the board has the block once its cells have settled.
  const placed = await waitForState(page, (s) => s.placedBlockCount === 1 && s.score > 0 &&
    s.taskState === 'Idle' && Object.keys(s.board).length > 0, 'the block to be placed', 10000);
  assert.equal(placed.board.grid.length, start.tray[0].cells.length, 'the block is on the board');
  assert.equal(placed.tray[0].id, '', 'the dragged block left its tray slot');
  await page.screenshot({ path: path.join(SHOTS, '2-placed.png') });

  await page.reload();
  const back = await waitForState(page, playing, 'the game to be ready again after the reload');
  assert.equal(back.score, placed.score, 'the score survives the reload');
  assert.deepEqual(back.board, placed.board, 'the board survives the reload');
  assert.deepEqual(back.tray.map((slot) => slot.id), placed.tray.map((slot) => slot.id),
    'the tray survives the reload');
  await page.screenshot({ path: path.join(SHOTS, '3-reloaded.png') });
  assert.deepEqual(problems, [], 'the page raised no errors');
});

test('a reload at the drop, before the block has settled, keeps it',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, problems, start, drag } = await startAndDrag(t);
  await drag();
  const dropped = await waitForState(page, (s) => s.score > 0, 'the drop', 10000);
  // The page is torn down while the placement still runs: its hiding saves what it will leave.
  await page.reload();
  const back = await waitForState(page, playing, 'the game to be ready again after the reload');
  assert.equal(back.score, dropped.score, 'the score survives the reload');
  assert.equal((back.board.grid || []).length, start.tray[0].cells.length,
    'the dropped block is on the board after the reload');
  assert.equal(back.tray[0].id, '', 'and not back in its tray slot');
  assert.deepEqual(problems, [], 'the page raised no errors');
});

test('without WebGL the picture fills the page and a drag places a block',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, problems, consoleLines, start, canvas, drag } =
    await startAndDrag(t, { webgl: false, scale: 3 });
  assert.equal(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl')),
    false, 'the browser has no WebGL');
  assert.ok(consoleLines.some((line) => line.includes('no WebGL')), 'the game says how it draws');
  // The board's corner cells, the tray and the pause button are drawn where touches reach
  // them, over the whole page: none of them is the black of the page behind the canvas.
  const { screen, cells, traySlots, buttons } = start.touchPoints;
  const where = { 'cell (0, 0)': cells[0][0], 'cell (7, 0)': cells[7][0], 'cell (0, 7)': cells[0][7],
    'cell (7, 7)': cells[7][7], 'tray slot 3': traySlots[2], 'the pause button': buttons.MenuPauseButton };
  const colours = await pixelsAt(page, Object.values(where).map((p) => toPage(p, screen, canvas)));
  Object.keys(where).forEach((name, i) =>
    assert.ok(colours[i].some((c) => c > 16), `${name} is drawn: ${colours[i]}`));
  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, 'no-webgl-dpr3.png') });
  await drag();
  const placed = await waitForState(page, (s) => s.placedBlockCount === 1 && s.score > 0 &&
    s.taskState === 'Idle' && Object.keys(s.board).length > 0, 'the block to be placed', 10000);
  assert.equal(placed.board.grid.length, start.tray[0].cells.length, 'the block is on the board');
  assert.deepEqual(problems, [], 'the page raised no errors');
});
