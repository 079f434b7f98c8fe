// Cross-promotion icons in the page, where they are decoded between frames (no worker
// threads): hostile ones are refused with one line per tile naming why, and the largest icon
// taken (512 px a side) decodes. The pictures come from tools/hostile_pictures.py.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { TEST_TIMEOUT, openPage, waitForState } from '../browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

function pictures() {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'tilvara-pictures-'));
  try {
    execFileSync('python3', [path.join(here, '..', '..', 'tools', 'hostile_pictures.py'), dir]);
    const read = (name) => readFileSync(path.join(dir, name));
    return {
      '/bomb.png': { type: 'image/png', body: read('png_inflates_2gb.png') },
      '/svg.jpg': { type: 'image/jpeg', body: read('jpeg_then_svg_20000.jpg') },
      '/good.png': { type: 'image/png', body: read('good_png_512.png') },
      '/good.jpg': { type: 'image/jpeg', body: read('good_jpeg_512.jpg') },
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Opens the page with the two tiles' icons at `icon1` and `icon2` and waits until both
// downloads have ended, in a picture or an error line.
async function withIcons(t, icon1, icon2) {
  const extra = pictures();
  const { page, server, problems, consoleLines } = await openPage(t, { extra });
  const site = server.url.replace(/\/$/, '');
  extra['/remote.json'] = {
    type: 'application/json',
    body: JSON.stringify({ game_ads_1_icon_url: `${site}${icon1}`, game_ads_2_icon_url: `${site}${icon2}` }),
  };
  const query = new URLSearchParams({
    ad_fill: '0', prefs_shown_tutorial: '1', remote_config_url: `${site}/remote.json`,
  });
  await page.goto(`${server.url}?${query}`);
  const ended = (tile) => consoleLines.some((line) => line.includes(`Load Game Ads ${tile} Error:`)) ||
    (tile === 1 && consoleLines.some((line) => /Game Ads Icon Width:/.test(line)));
  await waitForState(page, (st) => st.scene === 'GamePlay' && ended(1) && (ended(2) ||
    consoleLines.some((line) => /Game Ads Icon Width:/.test(line))), 'the icons', 30000);
  // The second tile logs nothing when it succeeds: give it the frames to log a failure.
  await page.waitForTimeout(500);
  return { consoleLines, problems };
}

test('hostile icons are refused in the page with one line per tile',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { consoleLines, problems } = await withIcons(t, '/bomb.png', '/svg.jpg');
  const lines = (tile) => consoleLines.filter((line) => line.includes(`Load Game Ads ${tile} Error:`));
  assert.equal(lines(1).length, 1, lines(1).join('\n'));
  assert.match(lines(1)[0], /the image data inflates to more than 40100 bytes/);
  assert.equal(lines(2).length, 1, lines(2).join('\n'));
  assert.match(lines(2)[0], /damaged JPEG picture/);
  assert.ok(!consoleLines.some((line) => /Game Ads Icon Width/.test(line)));
  assert.deepEqual(problems, []);
});

test('the largest icons taken decode in the page', { timeout: TEST_TIMEOUT }, async (t) => {
  const { consoleLines, problems } = await withIcons(t, '/good.png', '/good.jpg');
  assert.ok(consoleLines.some((line) => /Game Ads Icon Width:\s+512\b/.test(line)));
  assert.ok(!consoleLines.some((line) => /Load Game Ads \d Error/.test(line)),
    consoleLines.filter((line) => /Load Game Ads/.test(line)).join('\n'));
  assert.deepEqual(problems, []);
});
