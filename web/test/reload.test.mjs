// A quick reload, as an impatient player gives one: the page is torn down again in its first
// frames, before the game has read the stored scores, and the scores and the game in progress
// are still there afterwards.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { TEST_TIMEOUT, openPage, playing, toPage, touchDrag, waitForState } from '../browser.mjs';

const QUERY = '?ad_fill=0&prefs_shown_tutorial=1';

// Runs in the page before its scripts: once asked (a flag in the session), it reloads the page
// as soon as the play scene is starting, before its scores have been read.
function reloadWhileStarting() {
  if (sessionStorage.getItem('reloadWhileStarting') !== '1')
    return;
  sessionStorage.removeItem('reloadWhileStarting');
  const watch = () => {
    const state = window.tilvaraState ? window.tilvaraState() : null;
    if (state && state.scene === 'GamePlay' && state.state === 'StartUp' && state.score === 0) {
      sessionStorage.setItem('reloadedAtFrame', String(state.frame));
      location.reload();
      return;
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
}

// The state once the game is in play again, through the reload the page makes by itself.
async function waitThroughReload(page) {
  for (let attempt = 0; ; ++attempt) {
    try {
      return await waitForState(page, playing, 'the game after a reload in its first frames');
    } catch (error) {
      if (attempt > 3 || !/context was destroyed|navigat/i.test(error.message))
        throw error;
    }
  }
}

test('a reload in the first frames keeps the scores and the game',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, context, server, problems } = await openPage(t, { init: reloadWhileStarting });
  await page.goto(server.url + QUERY);
  const start = await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
    'the game to be ready for play');
  const canvas = await page.locator('#canvas').boundingBox();
  const { screen, traySlots, cells } = start.touchPoints;
  const cdp = await context.newCDPSession(page);
  await touchDrag(page, cdp, toPage(traySlots[0], screen, canvas), toPage(cells[3][1], screen, canvas));
  const placed = await waitForState(page, (s) => s.placedBlockCount === 1 && s.score > 0 &&
    s.taskState === 'Idle' && Object.keys(s.board).length > 0, 'the block to be placed', 10000);
  await page.reload();
  await waitForState(page, playing, 'the game to be back after a reload');

  await page.evaluate(() => sessionStorage.setItem('reloadWhileStarting', '1'));
  await page.reload();
  const back = await waitThroughReload(page);
  const frame = await page.evaluate(() => sessionStorage.getItem('reloadedAtFrame'));
  assert.notEqual(frame, null, 'the page was reloaded while the game started');
  assert.ok(Number(frame) < 12, `torn down at frame ${frame}, before the scores were read`);
  assert.equal(back.score, placed.score, 'the score of the game in progress is kept');
  assert.equal(back.highScore, placed.highScore, 'the best score is kept');
  assert.deepEqual(back.board, placed.board, 'the board is kept');
  assert.deepEqual(problems, [], 'the page raised no errors');
});
