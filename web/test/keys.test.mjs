// The page played from the keyboard alone, with real key presses in Chromium: the tutorial and
// a whole game to the game-over screen and its replay, ads closed from the focus ring, the
// ring on every screen it comes to; and a gamepad through the browser's gamepad support (a
// pad the page's scripts see through navigator.getGamepads): named when it connects, its
// shoulder button picking a block, the D-pad moving it, A dropping it, Start opening the pause
// menu, B the back key. Screenshots of the ring go to build-web/shots/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { SHOTS, TEST_TIMEOUT, openPage, waitForState } from '../browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const TUTORIAL = [1, 2, 3].map((step) => new Set(JSON.parse(readFileSync(
  path.join(here, '..', '..', 'data', 'tutorial', `Board_Tutorial_${step}.json`), 'utf8'))
  .targetPositions.map((c) => `${c.coordX},${c.coordY}`)));

const key = (c) => `${c[0]},${c[1]}`;
const filled = (s) => new Set((s.board.grid || []).map((c) => `${c.coordX},${c.coordY}`));

function completesALine(board, cells) {
  const after = new Set([...board, ...cells]);
  const rows = [...Array(8).keys()];
  return rows.some((y) => rows.every((x) => after.has(`${x},${y}`))) ||
    rows.some((x) => rows.every((y) => after.has(`${x},${y}`)));
}

// A slot and the cell its block's first element goes on: the tutorial's target, else the
// first place from the bottom left where a block fits without completing a line (the board
// fills and the game ends soon), else any place where one fits.
function chooseMove(s) {
  const board = filled(s);
  let fallback = null;
  for (let slot = 0; slot < 3; ++slot) {
    const offsets = s.tray[slot].cells;
    if (!offsets.length)
      continue;
    for (let y = 0; y < 8; ++y)
      for (let x = 0; x < 8; ++x) {
        const cells = offsets.map(([dx, dy]) => [x + dx, y + dy]);
        if (cells.some(([cx, cy]) => cx < 0 || cx > 7 || cy < 0 || cy > 7 || board.has(key([cx, cy]))))
          continue;
        const names = cells.map(key);
        if (s.tutorialStep) {
          const targets = TUTORIAL[s.tutorialStep - 1];
          if (names.length === targets.size && names.every((n) => targets.has(n)))
            return { slot, cell: [x, y] };
          continue;
        }
        if (!completesALine(board, names))
          return { slot, cell: [x, y] };
        fallback = fallback || { slot, cell: [x, y] };
      }
  }
  return fallback;
}

const state = (page) => page.evaluate(() => (window.tilvaraState ? window.tilvaraState() : null));
const up = (s) => Object.keys(s.screens).filter((k) => s.screens[k] && k !== 'tutorial');

async function press(page, name, wait = 80) {
  await page.keyboard.press(name);
  await page.waitForTimeout(wait);
}

test('the tutorial and a whole game to game over by real key presses, ads closed from the ring',
  { timeout: TEST_TIMEOUT }, async (t) => {
  mkdirSync(SHOTS, { recursive: true });
  const { page, server, problems } = await openPage(t);
  await page.goto(server.url);
  const steps = new Set();
  let adsClosed = 0;
  let over = null;
  let heldShot = false;
  const shot = async (name) => page.screenshot({ path: path.join(SHOTS, `keys-${name}.png`) });
  for (let turn = 0; turn < 600; ++turn) {
    const s = await state(page);
    if (!s || s.scene !== 'GamePlay') {
      await page.waitForTimeout(100);
      continue;
    }
    const ring = s.keyboard.focus || {};
    if (s.ads.showing) {
      if (ring.button === 'AdClose') {
        if (adsClosed === 0)
          await shot('ad');
        await press(page, 'Enter', 600);
        ++adsClosed;
      } else {
        await press(page, 'ArrowLeft', 200);
      }
      continue;
    }
    if (s.screens.gameOver) {
      over = over || s;
      if (ring.button === 'GameOverReplayButton') {
        await shot('game-over');
        await press(page, 'Enter', 500);
      } else {
        await press(page, 'ArrowUp', 300);
      }
      continue;
    }
    if (over && s.state === 'Playing' && s.taskState === 'Idle')
      break;
    if (s.state !== 'Playing' || up(s).length || s.taskState !== 'Idle') {
      await page.waitForTimeout(100);
      continue;
    }
    const move = chooseMove(s);
    if (!move) {
      await page.waitForTimeout(100);
      continue;
    }
    if (s.tutorialStep)
      steps.add(s.tutorialStep);
    await press(page, String(move.slot + 1), 150);
    const held = await state(page);
    // The pick waits for touches to be taken again after the last drop: try again.
    if (held.keyboard.held !== move.slot)
      continue;
    const min = [0, 1].map((i) => Math.min(...s.tray[move.slot].cells.map((c) => c[i])));
    const [cx, cy] = held.keyboard.cell;
    const [gx, gy] = [move.cell[0], move.cell[1]];
    for (let i = 0; i < Math.abs(gx - cx); ++i)
      await press(page, gx > cx ? (i % 2 ? 'd' : 'ArrowRight') : (i % 2 ? 'a' : 'ArrowLeft'));
    for (let i = 0; i < Math.abs(gy - cy); ++i)
      await press(page, gy > cy ? (i % 2 ? 'w' : 'ArrowUp') : (i % 2 ? 's' : 'ArrowDown'));
    assert.ok(min.every((v) => v <= 0), 'cells are offsets from the first element');
    const before = s.placedBlockCount;
    if (!s.tutorialStep && !heldShot) {
      await shot('held');
      heldShot = true;
    }
    await press(page, turn % 2 ? 'Enter' : ' ', 150);
    await waitForState(page, (n) => n.placedBlockCount > before || n.state !== 'Playing',
      'the drop to be placed', 10000);
    await page.waitForTimeout(700);
  }
  assert.ok(over, 'the game was lost');
  assert.deepEqual([...steps].sort(), [1, 2, 3], 'the tutorial was played by keys');
  assert.ok(adsClosed > 0, 'an ad was closed from the focus ring');
  const last = await waitForState(page, (n) => n.state === 'Playing' && n.board &&
    !Object.keys(n.board).length, 'a new game after the replay', 10000);
  assert.equal(last.score, 0);
  assert.equal(last.prefs.int.prefs_high_score, over.losingScore, 'the lost game is the best');
  assert.deepEqual(problems, [], 'the page raised no errors');
});

test('Tab and Enter leave the rating popup that Escape opens, and Escape puts a held block back',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, server, problems } = await openPage(t);
  await page.goto(server.url + '?ad_fill=0&prefs_shown_tutorial=1');
  await waitForState(page, (s) => s.state === 'Playing' && s.taskState === 'Idle' &&
    s.tray.every((slot) => slot.id), 'the game to be ready for play');
  await press(page, '2', 400);
  assert.equal((await state(page)).keyboard.held, 1);
  await press(page, 'Escape', 800);
  const back = await state(page);
  assert.equal(back.keyboard.held, null, 'the block is put back');
  assert.equal(back.screens.rating, false, 'and Escape opened nothing');
  await press(page, 'Escape');
  await waitForState(page, (s) => s.keyboard.focus && s.keyboard.focus.button === 'RatingRateButton',
    'the rating popup with the ring on Rate now', 10000);
  // Its buttons take presses once they have popped in, for keys as for a finger.
  await page.waitForTimeout(1200);
  await page.screenshot({ path: path.join(SHOTS, 'keys-rating.png') });
  await press(page, 'Tab', 150);
  assert.deepEqual((await state(page)).keyboard.focus, { button: 'RatingLaterButton' });
  await press(page, 'Enter');
  const left = await waitForState(page, (s) => !s.screens.rating && s.state === 'Playing' &&
    s.taskState === 'Idle', 'the popup to close', 10000);
  assert.ok(left.analytics.facebook.includes('Button_Remind_later'));
  // The page keeps the keys: Tab never moved the browser's focus away from the game.
  assert.equal(await page.evaluate(() => document.activeElement === document.body ||
    document.activeElement.id === 'canvas'), true);
  assert.deepEqual(problems, [], 'the page raised no errors');
});

// A standard gamepad the page sees through navigator.getGamepads, with its buttons set from
// the test.
function fakePad() {
  const pad = {
    id: 'Tilvara Test Pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 1, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let pads = [null, null, null, null];
  Object.defineProperty(navigator, 'getGamepads', { value: () => pads });
  window.tilvaraPad = {
    connect() {
      pads = [pad, null, null, null];
      const event = new Event('gamepadconnected');
      Object.defineProperty(event, 'gamepad', { value: pad });
      window.dispatchEvent(event);
    },
    disconnect() {
      pads = [null, null, null, null];
      pad.connected = false;
      const event = new Event('gamepaddisconnected');
      Object.defineProperty(event, 'gamepad', { value: pad });
      window.dispatchEvent(event);
    },
    set(button, down) {
      pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    },
  };
}

// The standard mapping's buttons.
const PAD = { a: 0, b: 1, lb: 4, rb: 5, start: 9, up: 12, down: 13, left: 14, right: 15 };

async function padPress(page, name, wait = 150) {
  await page.evaluate((b) => window.tilvaraPad.set(b, true), PAD[name]);
  await page.waitForTimeout(80);
  await page.evaluate((b) => window.tilvaraPad.set(b, false), PAD[name]);
  await page.waitForTimeout(wait);
}

test('a gamepad through the browser: named when it connects, and it plays and opens the menus',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, server, problems } = await openPage(t, { init: fakePad });
  await page.goto(server.url + '?ad_fill=0&prefs_shown_tutorial=1');
  const start = await waitForState(page, (s) => s.state === 'Playing' && s.taskState === 'Idle' &&
    s.tray.every((slot) => slot.id), 'the game to be ready for play');
  await page.evaluate(() => window.tilvaraPad.connect());
  const connected = await waitForState(page, (s) => s.gamepads.length === 1,
    'the pad to be seen', 10000);
  assert.ok(connected.log.some((line) => line.startsWith('Gamepad connected: ')),
    'the pad is named in the log');

  await padPress(page, 'rb', 400);
  const held = await state(page);
  assert.equal(held.keyboard.held, 0, 'the shoulder button picks the first block');
  const [x, y] = held.keyboard.cell;
  await padPress(page, 'left');
  await padPress(page, 'down', 400);
  const moved = await state(page);
  assert.deepEqual(moved.keyboard.cell, [Math.max(0, x - 1), Math.max(0, y - 1)]);
  await padPress(page, 'a');
  const placed = await waitForState(page, (s) => s.placedBlockCount === 1,
    'A to drop the block', 10000);
  assert.equal(placed.tray[0].id, '', 'the block left its slot');
  assert.ok(placed.score > start.score);

  await page.waitForTimeout(800);
  await padPress(page, 'start', 500);
  const paused = await waitForState(page, (s) => s.screens.pauseMenu, 'Start to open the menu');
  assert.deepEqual(paused.keyboard.focus, { button: 'MenuSoundButton' });
  await page.screenshot({ path: path.join(SHOTS, 'pad-pause.png') });
  await padPress(page, 'start', 500);
  await waitForState(page, (s) => !s.screens.pauseMenu, 'Start again to close it');
  // B with nothing held is the back key: before the player has rated, the rating popup.
  await padPress(page, 'b');
  await waitForState(page, (s) => s.screens.rating && s.keyboard.focus &&
    s.keyboard.focus.button === 'RatingRateButton', 'B to open the rating popup', 10000);
  await page.waitForTimeout(1200);
  await padPress(page, 'down');
  await padPress(page, 'a');
  await waitForState(page, (s) => !s.screens.rating, 'the popup left by the D-pad and A', 10000);

  await page.evaluate(() => window.tilvaraPad.disconnect());
  const gone = await waitForState(page, (s) => s.gamepads.length === 0, 'the pad to go', 10000);
  assert.ok(gone.log.some((line) => line.startsWith('Gamepad disconnected: ')));
  assert.deepEqual(problems, [], 'the page raised no errors');
});
