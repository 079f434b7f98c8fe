// The page in the player's language: chosen from the browser's languages (or ?lang=) with the
// fallback chain, its catalogue read before the game starts, its fonts fetched only after the
// first picture and kept by the service worker for an offline start; a font that does not
// come leaves the texts drawn without it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { SITE, TEST_TIMEOUT, openPage, playing, scaled, waitForState } from '../browser.mjs';

const QUERY = '?ad_fill=0&prefs_shown_tutorial=1';

// Runs in the page before its scripts: the browser's languages are `window.name`'s list (kept
// across reloads), and every fetch of a font notes whether the loading line was still up.
function languagesAndFontFetches() {
  const wanted = window.name ? JSON.parse(window.name) : null;
  if (wanted)
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => wanted });
  window.fontFetches = [];
  const original = window.fetch;
  window.fetch = function (url, ...rest) {
    if (String(url).includes('fonts/')) {
      const line = document.getElementById('status');
      window.fontFetches.push({ url: String(url), loadingLineUp: !!line && line.style.display !== 'none' });
    }
    return original.call(this, url, ...rest);
  };
}

// Waits until the console lines since `from` hold one matching each pattern.
async function waitForLines(page, lines, from, patterns, what, timeout = 15000) {
  const seen = () => patterns.every((p) => lines.slice(from).some((line) => p.test(line)));
  for (const start = Date.now(); !seen(); await page.waitForTimeout(50)) {
    if (Date.now() - start > scaled(timeout))
      throw new Error(`timed out waiting for ${what}; lines: ${lines.slice(from).join(' | ')}`);
  }
  return lines.slice(from);
}

const ARRIVED = [/^Language font arrived: regular, \d+ bytes$/, /^Language font arrived: bold, \d+ bytes$/];

async function startWith(page, url, languages) {
  await page.evaluate((list) => { window.name = JSON.stringify(list); }, languages);
  await page.goto(url);
  return waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
    `the game to start (${languages.join(', ')})`);
}

test('Arabic from the browser: catalogue first, fonts after the first picture, kept for offline',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, context, server, problems, consoleLines } =
    await openPage(t, { init: languagesAndFontFetches });
  await page.goto(server.url + 'manifest.webmanifest');
  const start = await startWith(page, server.url + QUERY, ['ar-EG', 'en-US']);
  assert.equal(start.language, 'ar', 'ar-EG falls back to Arabic');
  assert.deepEqual(await page.evaluate(() => [document.documentElement.lang, document.documentElement.dir]),
    ['ar', 'rtl']);
  const lines = await waitForLines(page, consoleLines, 0, ARRIVED, 'both Arabic fonts to arrive');
  assert.ok(!lines.some((line) => line.includes('did not come')), 'no font went missing');
  const fetches = await page.evaluate(() => window.fontFetches);
  assert.equal(fetches.length, 2, 'a regular and a bold font, once each');
  assert.ok(fetches.every((f) => /fonts\/ar-(Regular|Bold)\.[0-9a-f]{16}\.ttf$/.test(f.url)), JSON.stringify(fetches));
  assert.ok(fetches.every((f) => !f.loadingLineUp), 'fetched once the first picture was up');

  // The worker keeps the language's files as they come, and an offline start finds them.
  const kept = async () => page.evaluate(async () => {
    const keys = await caches.keys();
    const cache = await caches.open(keys.find((key) => key.startsWith('tilvara-')));
    return (await cache.keys()).map((r) => new URL(r.url).pathname);
  });
  await waitForState(page, () => true, 'a frame');
  for (let i = 0; i < 100 && (await kept()).filter((f) => /^\/(locale|fonts)\/ar[.-]/.test(f)).length < 3; ++i)
    await page.waitForTimeout(100);
  const files = await kept();
  for (const pattern of [/^\/locale\/ar\.[0-9a-f]{16}\.po$/, /^\/fonts\/ar-Regular\./, /^\/fonts\/ar-Bold\./])
    assert.ok(files.some((f) => pattern.test(f)), `${pattern} is kept`);
  assert.ok(!files.some((f) => /^\/(locale|fonts)\/ja[.-]/.test(f)), 'no other language is fetched');

  await context.setOffline(true);
  const offlineFrom = consoleLines.length;
  await page.reload();
  const offline = await waitForState(page, playing, 'an offline start', 20000);
  assert.equal(offline.language, 'ar', 'the catalogue came from the cache');
  await waitForLines(page, consoleLines, offlineFrom, ARRIVED, 'both fonts from the cache');
  assert.deepEqual(problems, [], 'the page raised no errors');
});

test('the fallback chain and ?lang= in the page; a font that does not come is done without',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const fonts = readdirSync(path.join(SITE, 'fonts')).filter((f) => /^ja-Regular\.[0-9a-f]+\.ttf$/.test(f));
  assert.equal(fonts.length, 1, 'the site has a Japanese font');
  const extra = { [`/fonts/${fonts[0]}`]: { type: 'text/plain', body: 'gone', status: 404 } };
  const { page, server, problems, consoleLines } =
    await openPage(t, { init: languagesAndFontFetches, extra });
  await page.goto(server.url + 'manifest.webmanifest');
  for (const [languages, query, spoken] of [
    [['sw', 'pt-PT', 'en'], QUERY, 'pt'],
    [['pt-BR'], QUERY, 'pt-BR'],
    [['sw-KE'], QUERY, 'en'],
    [['de-AT'], `${QUERY}&lang=zh-TW`, 'zh-Hant'],
  ]) {
    const s = await startWith(page, server.url + query, languages);
    assert.equal(s.language, spoken, `${languages} ${query}`);
    assert.equal(await page.evaluate(() => document.documentElement.dir), '', 'left to right');
  }
  const from = consoleLines.length;
  const s = await startWith(page, `${server.url}${QUERY}&lang=ja`, ['en']);
  assert.equal(s.language, 'ja');
  await waitForLines(page, consoleLines, from, [
    /^Language font did not come: regular; its texts are drawn without it$/, ARRIVED[1]],
  'the missing regular font to be given up and the bold one to arrive');
  assert.deepEqual(problems, [], 'the page raised no errors');
});
