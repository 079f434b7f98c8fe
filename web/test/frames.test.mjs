// The page draws only when its picture changes: on a still play screen at a phone's device
// pixel ratio of 3 no animation frame draws anything, and a finger dragging a block makes
// frames draw again. Draws are counted on the page's WebGL context itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { SHOTS, TEST_TIMEOUT, draws, stillPlayScreen, toPage } from '../browser.mjs';

test('a still screen draws no frames and a moving one does', { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, context, problems, state } = await stillPlayScreen(t, 3);
  const canvasSize = await page.evaluate(() => [document.getElementById('canvas').width,
    document.getElementById('canvas').height]);
  assert.ok(canvasSize[0] >= 390 * 3 - 3, `the canvas has the device's pixels: ${canvasSize}`);

  const before = await draws(page);
  await page.waitForTimeout(2000);
  assert.equal(await draws(page), before, 'two seconds of a still play screen drew nothing');

  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, 'dpr3-play.png') });

  // A finger on the middle tray slot, moving: the block follows it on screen.
  const canvas = await page.locator('#canvas').boundingBox();
  const { screen, traySlots } = state.touchPoints;
  const from = toPage(traySlots[1], screen, canvas);
  const cdp = await context.newCDPSession(page);
  const at = (p) => [{ x: p.x, y: p.y, id: 0, radiusX: 4, radiusY: 4, force: 1 }];
  const moving = await draws(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(from) });
  for (let i = 1; i <= 20; ++i) {
    await cdp.send('Input.dispatchTouchEvent',
      { type: 'touchMove', touchPoints: at({ x: from.x, y: from.y - 10 * i }) });
    await page.waitForTimeout(30);
  }
  assert.ok(await draws(page) > moving, 'a moving block is drawn');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.deepEqual(problems, []);
});
