// The page as a phone app: installable (manifest, icons, service worker), playable offline
// after one visit, sent compressed, clear of a notch, and still while hidden or frozen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { get as httpGet } from 'node:http';
import path from 'node:path';
import {
  PHONE, SHOTS, TEST_TIMEOUT, openPage, playing, tapButton, toPage, touchDrag, waitForState,
} from '../browser.mjs';

const QUERY = '?ad_fill=0&prefs_shown_tutorial=1';
const NOTCH_SHOTS = process.env.TILVARA_NOTCH_SHOTS || SHOTS;

// Drags slot 0's block onto the lower middle of the board, where every starting block fits,
// and waits until it has settled.
async function playAMove(page, context, start) {
  const canvas = await page.locator('#canvas').boundingBox();
  const { screen, traySlots, cells } = start.touchPoints;
  const cdp = await context.newCDPSession(page);
  await touchDrag(page, cdp, toPage(traySlots[0], screen, canvas), toPage(cells[3][1], screen, canvas));
  return waitForState(page, (s) => s.placedBlockCount === start.placedBlockCount + 1 &&
    s.taskState === 'Idle' && (s.board.grid || []).length > 0, 'the block to be placed', 10000);
}

test('installable: the manifest, its icons and the service worker; then offline play keeps a move',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, context, server, problems } = await openPage(t);
  await page.goto(server.url + QUERY);
  const start = await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
    'the game to be ready for play');

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return link && (await fetch(link.href)).json();
  });
  assert.ok(manifest, 'the page links its manifest');
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.name && manifest.short_name);
  assert.match(manifest.theme_color, /^#[0-9A-Fa-f]{6}$/);
  assert.match(manifest.background_color, /^#[0-9A-Fa-f]{6}$/);
  const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
    const image = new Image();
    image.src = icon.src;
    await image.decode();
    return { sizes: icon.sizes, purpose: icon.purpose, size: `${image.naturalWidth}x${image.naturalHeight}` };
  })), manifest.icons);
  for (const icon of icons)
    assert.equal(icon.size, icon.sizes, `the ${icon.sizes} icon is that size`);
  for (const [sizes, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']])
    assert.ok(icons.some((i) => i.sizes === sizes && i.purpose === purpose), `${purpose} ${sizes}`);

  // The worker has kept every file of the build once it is active.
  const kept = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const keys = await caches.keys();
    const cache = await caches.open(keys.find((key) => key.startsWith('tilvara-')));
    return { active: !!registration.active, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  });
  assert.ok(kept.active, 'the service worker is active');
  for (const file of ['/', '/index.html', '/manifest.webmanifest'])
    assert.ok(kept.files.includes(file), `${file} is kept`);
  assert.ok(kept.files.some((f) => /^\/tilvara\.[0-9a-f]{16}\.wasm$/.test(f)), 'the wasm is kept');
  assert.ok(kept.files.some((f) => /^\/tilvara\.[0-9a-f]{16}\.js$/.test(f)), 'the script is kept');

  // No network from here on.
  await context.setOffline(true);
  await page.reload();
  const offline = await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
    'the game to start offline');
  assert.equal(offline.score, start.score);
  const placed = await playAMove(page, context, offline);
  await page.reload();
  const back = await waitForState(page, playing, 'the game to start offline again');
  assert.equal(back.score, placed.score, 'the move is still there');
  assert.deepEqual(back.board, placed.board, 'the board is still there');
  assert.deepEqual(problems, [], 'the page raised no errors');
});

test('the server sends each file compressed, and lets hashed names be cached for good',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, server } = await openPage(t);
  await page.goto(server.url + QUERY);
  await waitForState(page, playing, 'play');
  const script = await page.evaluate(() => document.querySelector('script[src]').getAttribute('src'));
  const wasm = await page.evaluate(() => performance.getEntriesByType('resource')
    .map((entry) => new URL(entry.name).pathname.slice(1)).find((name) => name.endsWith('.wasm')));
  // Asked as a browser asks, with the encodings it takes; the headers say how it came.
  const get = (name, encoding) => new Promise((resolve, reject) => {
    httpGet(server.url + name, { headers: { 'Accept-Encoding': encoding } }, (response) => {
      response.resume();
      response.on('end', () => resolve({ encoding: response.headers['content-encoding'] ?? null,
        cache: response.headers['cache-control'], type: response.headers['content-type'] }));
    }).on('error', reject);
  });
  for (const [name, type] of [['', 'text/html'], [script, 'text/javascript'], [wasm, 'application/wasm']]) {
    assert.equal((await get(name, 'gzip, deflate, br')).encoding, 'br', `${name || 'the page'} as brotli`);
    const gz = await get(name, 'gzip');
    assert.equal(gz.encoding, 'gzip', `${name || 'the page'} as gzip`);
    assert.ok(gz.type.startsWith(type), `${name || 'the page'} is ${type}`);
    assert.equal((await get(name, 'identity')).encoding, null, `${name || 'the page'} as it is`);
  }
  assert.match((await get(wasm, 'br')).cache, /max-age=31536000.*immutable/);
  assert.equal((await get('', 'br')).cache, 'no-cache', 'the page is checked at every start');
  assert.equal((await get('sw.js', 'br')).cache, 'no-cache', 'so is the service worker');
});

test('a notch and a bar: the score and the pause button sit below the notch',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const insets = { top: 47, bottom: 34 };
  const { page, server, problems } = await openPage(t, { scale: 3, insets });
  await page.goto(server.url + QUERY);
  const s = await waitForState(page, (st) => playing(st) && st.touchPoints.buttons.MenuPauseButton,
    'play with the pause button on screen');
  const [width, height] = s.touchPoints.screen;
  const perCss = width / 390;
  const [x, y, w, h] = s.safeArea.rect;
  assert.deepEqual(s.safeArea.screen, [width, height]);
  assert.ok(Math.abs(x) < 0.5 && Math.abs(w - width) < 0.5, 'no side insets');
  assert.ok(Math.abs(y - insets.bottom * perCss) < 1, `bottom inset ${y}`);
  assert.ok(Math.abs(height - (y + h) - insets.top * perCss) < 1, `top inset ${height - y - h}`);
  // The canvas laid its "SafeArea" over it (raised 25 pixels by the bottom inset).
  assert.ok(Math.abs(s.safeArea.anchorMax[1] - (y + h + 25) / height) < 1e-3);
  const notchBottom = height - insets.top * perCss;
  const pause = s.touchPoints.buttons.MenuPauseButton;
  assert.ok(pause[1] < notchBottom - 20, `the pause button (${pause[1]}) is clear of the notch`);

  // The insets change (the phone turns, a bar goes away): the UI follows at once.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, right: 0, bottom: 0, left: 0 } });
  await page.evaluate(() => window.dispatchEvent(new Event('resize')));
  // The area changes inside the event; the canvas refits in the frame after it.
  const flat = await waitForState(page, (st) => st.safeArea.rect[3] === height &&
    st.touchPoints.buttons.MenuPauseButton && st.touchPoints.buttons.MenuPauseButton[1] > pause[1],
  'the insets to go and the pause button to move up');
  assert.ok(flat.touchPoints.buttons.MenuPauseButton[1] > pause[1], 'the pause button moved up');
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, right: 0, bottom: 34, left: 0 } });
  await page.evaluate(() => window.dispatchEvent(new Event('resize')));
  await waitForState(page, (st) => Math.abs(st.safeArea.rect[1] - y) < 0.5 &&
    st.touchPoints.buttons.MenuPauseButton && st.touchPoints.buttons.MenuPauseButton[1] === pause[1],
  'the insets to come back');
  mkdirSync(NOTCH_SHOTS, { recursive: true });
  // The notch drawn over the page where a phone would have it.
  await page.evaluate(({ top, bottom }) => {
    const notch = document.createElement('div');
    notch.style.cssText = `position:fixed;left:0;right:0;top:0;height:${top}px;` +
      'background:rgba(0,0,0,0.85);z-index:9;pointer-events:none';
    notch.innerHTML = '<div style="margin:8px auto;width:126px;height:31px;border-radius:16px;background:#000"></div>';
    const bar = document.createElement('div');
    bar.style.cssText = `position:fixed;left:0;right:0;bottom:0;height:${bottom}px;z-index:9;pointer-events:none`;
    bar.innerHTML = '<div style="margin:21px auto 0;width:134px;height:5px;border-radius:3px;background:#fff"></div>';
    document.body.append(notch, bar);
  }, insets);
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(NOTCH_SHOTS, 'notch-390x844-dpr3.png') });
  assert.deepEqual(problems, []);
});

// Sets the insets the page reports (CSS pixels) and tells it, as a phone turning or a bar
// coming and going does.
async function setInsets(page, insets) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride',
    { insets: { top: 0, right: 0, bottom: 0, left: 0, ...insets } });
  await page.evaluate(() => window.dispatchEvent(new Event('resize')));
}

test('a home bar alone, in portrait and in landscape, leaves the pause button where it was',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, server, problems } = await openPage(t, { scale: 3, insets: { bottom: 34 } });
  await page.goto(server.url + QUERY);
  const pause = (st) => st.touchPoints.buttons.MenuPauseButton;
  const barred = (bottom) => (st) => playing(st) && pause(st) &&
    (bottom ? st.safeArea.rect[1] > 0 : st.safeArea.rect[1] === 0);
  for (const [shape, insets] of [['portrait', { bottom: 34 }],
    ['landscape', { left: 47, right: 47, bottom: 21 }]]) {
    if (shape === 'landscape') {
      await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
      await setInsets(page, insets);
    }
    const withBar = await waitForState(page, barred(true), `play with a bar, ${shape}`);
    assert.ok(withBar.safeArea.anchorMax[1] <= 1, `${shape}: the UI's top stays on the screen`);
    // The button comes to rest; then the bar goes away and the button must not move.
    await page.waitForTimeout(500);
    const at = pause(await waitForState(page, barred(true), 'the button at rest'));
    await setInsets(page, {});
    const without = await waitForState(page, barred(false), `the bar to go, ${shape}`);
    await page.waitForTimeout(300);
    assert.deepEqual(pause(await waitForState(page, barred(false), 'the button at rest')), at,
      `${shape}: the pause button is where it is without the bar`);
    assert.equal(without.safeArea.anchorMax[1], 1);
    mkdirSync(NOTCH_SHOTS, { recursive: true });
    await setInsets(page, insets);
    await waitForState(page, barred(true), 'the bar again');
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(NOTCH_SHOTS, `home-bar-${shape}.png`) });
  }
  assert.deepEqual(problems, []);
});

test('the start-up ad keeps its close button clear of the notch, and it closes the ad',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const insets = { top: 47, bottom: 34 };
  const { page, server, problems } = await openPage(t, { scale: 3, insets });
  await page.goto(server.url + '?prefs_shown_tutorial=1');
  const s = await waitForState(page, (st) => st.ads.showing === 'FIRST_ENTER_IN_GAME' &&
    st.touchPoints.buttons.AdClose, 'the start-up ad with its close button');
  const [width, height] = s.touchPoints.screen;
  const notchBottom = height - insets.top * (width / 390);
  // The button is 64 of the game's pixels across.
  const close = s.touchPoints.buttons.AdClose;
  assert.ok(close[1] + 32 <= notchBottom, `the close button (${close[1]}) is below the notch`);
  mkdirSync(NOTCH_SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(NOTCH_SHOTS, 'notch-start-up-ad.png') });
  await tapButton(page, 'AdClose');
  await waitForState(page, (st) => st.ads.showing === null, 'the ad to close', 10000);
  assert.deepEqual(problems, []);
});

test('a hidden page saves and draws nothing; a frozen one saves too, and both come back',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, context, server, problems, consoleLines } = await openPage(t);
  await page.goto(server.url + QUERY);
  const start = await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
    'the game to be ready for play');
  await playAMove(page, context, start);

  // Hidden as the browser reports it: no frame runs until the page is shown again.
  const frames = await page.evaluate(async () => {
    const setVisibility = (state) => {
      Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    localStorage.removeItem('tilvara.prefs');
    setVisibility('hidden');
    const saved = localStorage.getItem('tilvara.prefs');
    const before = window.tilvaraState().frame;
    await new Promise((resolve) => setTimeout(resolve, 500));
    const after = window.tilvaraState().frame;
    setVisibility('visible');
    return { saved, before, after };
  });
  assert.ok(frames.saved, 'the game was saved as the page was hidden');
  assert.equal(frames.after, frames.before, 'no frame ran while hidden');
  const shown = await waitForState(page, (s) => s.frame > frames.after + 10, 'frames after showing');
  assert.ok(shown.frame > frames.after);

  // Frozen through the browser's page lifecycle, as a background tab is: the page hears
  // "freeze" first (sent here as the browser sends it, since headless Chromium freezes a
  // visible page without it) and saves in it; while frozen nothing runs; "resume" brings the
  // focus and the frames back.
  const cdp = await context.newCDPSession(page);
  const before = consoleLines.length;
  const saved = await page.evaluate(() => {
    localStorage.removeItem('tilvara.prefs');
    document.dispatchEvent(new Event('freeze'));
    return localStorage.getItem('tilvara.prefs');
  });
  assert.ok(saved, 'the game was saved as the page was frozen');
  const board = JSON.parse(JSON.parse(saved).string.prefs_board_saved_data);
  assert.ok(board.grid.length > 0, 'with the move on its board');
  await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  await page.waitForTimeout(300);
  await cdp.send('Page.setWebLifecycleState', { state: 'active' });
  await page.evaluate(() => document.dispatchEvent(new Event('resume')));
  await waitForState(page, () => consoleLines.slice(before)
    .some((line) => /OnApplicationFocus:\s+True/.test(line)), 'the focus to come back', 10000);
  const resumed = (await page.evaluate(() => window.tilvaraState())).frame;
  await waitForState(page, (s) => s.frame > resumed + 10, 'frames after resuming');
  assert.deepEqual(problems, []);
});

test('a quiet console: diagnostic lines at debug level, each once', { timeout: TEST_TIMEOUT },
  async (t) => {
    const { page, server, problems } = await openPage(t);
    const lines = [];
    page.on('console', (message) => lines.push({ type: message.type(), text: message.text() }));
    await page.goto(server.url + QUERY);
    await waitForState(page, playing, 'play');
    await page.waitForTimeout(1000);
    const debug = lines.filter((l) => l.type === 'debug').map((l) => l.text);
    assert.ok(debug.some((text) => text.includes('Requesting Interstitial')),
      'the game logs at debug level');
    // The browser's own notice on SDL's audio node is not the game's.
    const loud = lines.filter((l) => (l.type === 'warning' || l.type === 'error') &&
      !l.text.includes('ScriptProcessorNode is deprecated'));
    assert.deepEqual(loud, [], 'a normal start warns of nothing');
    // The crash log mirrors the diagnostic lines; the page shows them once, not twice.
    assert.deepEqual(debug.filter((text) => text.startsWith('crash.log: ')), []);
    const focus = debug.filter((text) => /OnApplicationFocus/.test(text));
    assert.equal(new Set(focus).size, focus.length, 'each line is printed once');
    assert.deepEqual(problems, []);
  });
