// The page checked with axe-core on each of its screens and popups, as a screen reader meets
// them: the loading line, the start-up ad, the board, the pause menu, home, the rating popup,
// the leaderboard, the tutorial, the game-over screen and its quit popup, a second tab's line
// and a browser too old for the game. No screen may have a violation. The results are kept in
// build-web/shots/axe.json.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { SHOTS, TEST_TIMEOUT, openPage, playing, waitForState } from '../browser.mjs';
import { hear, hearLiveRegion, pressButton } from '../listener.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const results = [];

async function audit(page, screen) {
  if (!(await page.evaluate(() => !!window.axe)))
    await page.addScriptTag({ path: AXE });
  const found = await page.evaluate(async () => {
    const run = await window.axe.run(document, { resultTypes: ['violations'] });
    return {
      passes: run.passes.length,
      violations: run.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
        nodes: v.nodes.map((n) => n.target.join(' ')) })),
    };
  });
  results.push({ screen, ...found });
}

const state = (page) => page.evaluate(() => window.tilvaraState());

// Presses a mirror button until `done(state)` holds (a screen coming in takes no presses yet).
async function pressUntil(page, label, done, what) {
  for (let i = 0; i < 60; ++i) {
    await pressButton(page, label);
    await page.waitForTimeout(200);
    if (done(await state(page)))
      return;
  }
  throw new Error(`"${label}" never led to ${what}`);
}

function nearLossPrefs() {
  const grid = [];
  for (let x = 0; x < 8; ++x)
    for (let y = 0; y < 8; ++y)
      if ((x + 3 * y) % 4 !== 0)
        grid.push({ coordX: x, coordY: y, type: 1 + ((x + y) % 6) });
  const tray = { blocks: [{ id: 'Block_1', type: 3 }, { id: 'Block_9', type: 2 },
    { id: 'Block_9', type: 4 }], spawnedCount: 30 };
  return JSON.stringify({ int: { prefs_shown_tutorial: 1 }, float: {},
    string: { prefs_board_saved_data: JSON.stringify({ grid }),
      prefs_block_saved_data: JSON.stringify(tray) } });
}

test('every screen and popup of the page passes axe-core', { timeout: TEST_TIMEOUT * 2 }, async (t) => {
  mkdirSync(SHOTS, { recursive: true });
  t.after(() => writeFileSync(path.join(SHOTS, 'axe.json'), JSON.stringify(results, null, 2) + '\n'));
  {
    // The loading line, the start-up ad, the board, the pause menu, home, rating, leaderboard.
    const { page, server } = await openPage(t, { init: hearLiveRegion });
    // A best score to show: the leaderboard opens only with one.
    await page.goto(server.url + '?prefs_shown_tutorial=1&prefs_high_score=5',
      { waitUntil: 'domcontentloaded' });
    await audit(page, 'loading');
    await hear(page, /^An ad\./);
    await audit(page, 'start-up ad');
    await pressUntil(page, 'Close the ad', (s) => !s.ads.showing, 'the ad closing');
    await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id), 'play');
    await page.waitForTimeout(500);
    await audit(page, 'board');
    await pressUntil(page, 'Pause', (s) => s.screens.pauseMenu, 'the pause menu');
    await page.waitForTimeout(500);
    await audit(page, 'pause menu');
    await pressUntil(page, 'Home', (s) => s.screens.home, 'home');
    await pressUntil(page, 'Close the ad', (s) => !s.ads.showing, 'the home ad closing');
    await page.waitForTimeout(2500);
    await audit(page, 'home');
    await pressUntil(page, 'Rate Tilvara', (s) => s.screens.rating, 'the rating popup');
    await page.waitForTimeout(1500);
    await audit(page, 'rating popup');
    await pressUntil(page, 'No thanks', (s) => s.screens.home && !s.screens.rating, 'home again');
    await page.waitForTimeout(2500);
    assert.ok(await pressButton(page, 'Leaderboard'));
    await waitForState(page, (s) => s.screens.leaderboard, 'the leaderboard', 20000);
    await page.waitForTimeout(800);
    await audit(page, 'leaderboard');
  }
  {
    // The game-over screen and its quit popup, from a board with no room left.
    const init = `(${hearLiveRegion})();
      if (!localStorage.getItem('tilvara.prefs')) localStorage.setItem('tilvara.prefs', ${JSON.stringify(nearLossPrefs())});`;
    const { page, server } = await openPage(t, { init });
    await page.goto(server.url + '?ad_fill=0');
    await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id), 'play');
    await page.locator('#reader-tray button').nth(0).focus();
    await page.keyboard.press('Enter');
    // Row 1's free cell is its fourth.
    await page.locator('#reader-board button').nth(3).focus();
    await page.keyboard.press('Enter');
    await hear(page, /^Game over screen\./);
    await page.waitForTimeout(2500);
    await audit(page, 'game over');
    await page.keyboard.press('Escape');
    await waitForState(page, (s) => s.screens.quit, 'the quit popup');
    await page.waitForTimeout(1200);
    await audit(page, 'quit popup');
  }
  {
    // The tutorial's first step.
    const { page, server } = await openPage(t, { init: hearLiveRegion });
    await page.goto(server.url + '?ad_fill=0');
    await waitForState(page, (s) => s.screens.tutorial && s.tutorialStep === 1, 'the tutorial');
    await hear(page, /^Tutorial: put /);
    await audit(page, 'tutorial');
    // A second tab of the same site says it waits.
    const tab = await page.context().newPage();
    await tab.goto(server.url + '?ad_fill=0');
    await tab.waitForFunction(() => document.getElementById('status').textContent
      .startsWith('Tilvara is already open in another tab'));
    await audit(tab, 'second tab');
  }
  {
    // A browser whose WebAssembly lacks what the game needs is told so in words.
    const init = () => { WebAssembly.validate = () => false; };
    const { page, server } = await openPage(t, { init });
    await page.goto(server.url);
    await page.waitForTimeout(1000);
    assert.match(await page.locator('#status').textContent(), /^Tilvara needs a newer browser/);
    assert.equal(await page.evaluate(() => typeof window.tilvaraState), 'undefined',
      'the game did not start');
    await audit(page, 'too old a browser');
  }
  const violations = results.filter((r) => r.violations.length > 0);
  assert.deepEqual(violations, [], JSON.stringify(violations, null, 2));
});
