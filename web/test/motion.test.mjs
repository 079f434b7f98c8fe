// Reduced motion in the page: the game follows the browser's prefers-reduced-motion from the
// start and as it changes, unless the address's reduce_motion setting decides. Screenshots of a
// screen coming in with reduced motion go to build-web/shots/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { SHOTS, TEST_TIMEOUT, openPage, playing, waitForState } from '../browser.mjs';
import { pressButton } from '../listener.mjs';

test('the page follows prefers-reduced-motion unless reduce_motion decides',
  { timeout: TEST_TIMEOUT }, async (t) => {
  mkdirSync(SHOTS, { recursive: true });
  const { page, server, problems } = await openPage(t);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(server.url + '?ad_fill=0&prefs_shown_tutorial=1');
  await waitForState(page, (s) => playing(s) && s.reduceMotion, 'play with reduced motion');

  // Home comes in: with reduced motion its panels stand in place at once.
  await pressButton(page, 'Pause');
  await waitForState(page, (s) => s.screens.pauseMenu, 'the pause menu');
  await page.waitForTimeout(600);
  await pressButton(page, 'Home');
  await waitForState(page, (s) => s.screens.home, 'home');
  await page.waitForTimeout(1000);
  await page.screenshot({ path: path.join(SHOTS, 'motion-reduced-home-coming-in.png') });

  await page.emulateMedia({ reducedMotion: 'no-preference' });
  await waitForState(page, (s) => !s.reduceMotion, 'full motion once the browser asks for it');
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await waitForState(page, (s) => s.reduceMotion, 'reduced motion again');

  await page.goto(server.url + '?ad_fill=0&prefs_shown_tutorial=1&reduce_motion=off');
  const decided = await waitForState(page, playing, 'play with the setting');
  assert.equal(decided.reduceMotion, false, 'the setting decides over the browser');
  assert.deepEqual(problems, [], 'the page raised no errors');
});
