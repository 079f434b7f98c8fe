// What the page tests share: Debian's Chromium from PATH, a portrait phone with touch, the
// build served on 127.0.0.1, and waiting on window.tilvaraState().
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const BUILD = path.resolve(process.env.TILVARA_WEB_BUILD || path.join(here, '..', 'build-web'));
// The site tools/web_site.py made from the build: what a server publishes.
export const SITE = path.join(BUILD, 'site');
export const SHOTS = path.join(BUILD, 'shots');
export const PHONE = { width: 390, height: 844 };

// How many times longer every time-out is: TILVARA_TIMEOUT_SCALE (a decimal number above 0,
// default 1), which a slow or loaded machine sets, as for the end-to-end tests.
function timeoutScale(text = '') {
  if (text === '')
    return 1;
  if (!/^[0-9]*(\.[0-9]*)?$/.test(text) || !/[1-9]/.test(text))
    throw new Error(`TILVARA_TIMEOUT_SCALE must be a number above 0, not '${text}'`);
  return Number(text);
}
export const TIMEOUT_SCALE = timeoutScale(process.env.TILVARA_TIMEOUT_SCALE);
// A time-out of `ms` milliseconds, on this machine.
export const scaled = (ms) => Math.ceil(ms * TIMEOUT_SCALE);
// A test that hangs (a browser that stops answering) fails after this instead of stalling.
export const TEST_TIMEOUT = scaled(180000);

export function chromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error("no chromium on PATH: install Debian's chromium package");
}

// A new browser with one phone page, closed when test `t` ends. `extra` adds answers to the
// server; `init` runs in the page before its scripts on every load; `scale` is the device's
// pixels per CSS pixel; `insets` ({ top, right, bottom, left } in CSS pixels) stand for a
// notch and system bars, as env(safe-area-inset-*) reports them; `webgl: false` is a browser
// without WebGL (switched off, or a GPU it refuses).
export async function openPage(t, { extra = {}, init, scale = 2, insets, webgl = true } = {}) {
  const server = await serve(SITE, extra);
  t.after(() => server.close());
  const browser = await chromium.launch({
    executablePath: chromiumOnPath(),
    // Root has no sandbox here; WebGL comes from the software rasteriser.
    args: ['--no-sandbox', ...(webgl ? ['--use-angle=swiftshader', '--enable-unsafe-swiftshader']
      : ['--disable-webgl', '--disable-3d-apis'])],
  });
  t.after(() => browser.close());
  const context = await browser.newContext({
    viewport: PHONE, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
  });
  // Playwright's own waits (30 s unless told) grow with the machine's scale too.
  context.setDefaultTimeout(scaled(30000));
  if (init)
    await context.addInitScript(init);
  const page = await context.newPage();
  if (insets) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride',
      { insets: { top: 0, right: 0, bottom: 0, left: 0, ...insets } });
  }
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  // The game's log lines reach the console too; the state document keeps only the last ones.
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  return { page, context, server, problems, consoleLines };
}

// Resolves with the state once `ready(state)` holds, polling every 50 ms; gives up after
// `timeout` milliseconds (times the machine's scale).
export async function waitForState(page, ready, what, timeout = 60000) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < scaled(timeout)) {
    last = await page.evaluate(() => (window.tilvaraState ? window.tilvaraState() : null));
    if (last && ready(last))
      return last;
    await page.waitForTimeout(50);
  }
  const brief = last && { scene: last.scene, state: last.state, taskState: last.taskState,
    score: last.score, log: last.log.slice(-5) };
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(brief)}`);
}

export const playing = (s) => s.scene === 'GamePlay' && s.state === 'Playing' &&
  s.taskState === 'Idle' && s.touchPoints && Array.isArray(s.touchPoints.cells);

// A point of the game's picture (pixels, origin bottom left) on the page (CSS pixels, origin
// top left): the picture is letterboxed into the canvas, which fills the viewport.
export function toPage(point, screen, canvas) {
  const [gw, gh] = screen;
  const scale = Math.min(canvas.width / gw, canvas.height / gh);
  const left = canvas.x + (canvas.width - gw * scale) / 2;
  const top = canvas.y + (canvas.height - gh * scale) / 2;
  return { x: left + point[0] * scale, y: top + (gh - point[1]) * scale };
}

// Taps the button named `name` (see touchPoints.buttons) with one finger, once it has come
// to rest on the screen (screens slide their buttons in).
export async function tapButton(page, name) {
  let before = null;
  const at = (s) => s.touchPoints && s.touchPoints.buttons[name];
  const state = await waitForState(page, (s) => {
    const point = at(s);
    const still = point && before && point[0] === before[0] && point[1] === before[1];
    before = point;
    return still;
  }, `the button "${name}" to come to rest`, 15000);
  const point = at(state);
  const canvas = await page.locator('#canvas').boundingBox();
  const { x, y } = toPage(point, state.touchPoints.screen, canvas);
  await page.touchscreen.tap(x, y);
}

// A finger pressed at `from` (page CSS pixels), moved to `to` over `steps` frames, and lifted.
export async function touchDrag(page, cdp, from, to, steps = 20) {
  const at = (p) => [{ x: p.x, y: p.y, id: 0, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(from) });
  await page.waitForTimeout(50);
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(p) });
    await page.waitForTimeout(20);
  }
  await page.waitForTimeout(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Counts every draw and clear the page's WebGL contexts are asked for.
export function countDraws() {
  window.tilvaraDraws = 0;
  for (const proto of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!proto)
      continue;
    for (const name of ['drawArrays', 'drawElements', 'clear']) {
      const original = proto.prototype[name];
      proto.prototype[name] = function (...args) {
        window.tilvaraDraws += 1;
        return original.apply(this, args);
      };
    }
  }
}

export const draws = (page) => page.evaluate(() => window.tilvaraDraws);

// The play screen with its tray filled and every start-up animation over.
export async function stillPlayScreen(t, scale) {
  const opened = await openPage(t, { init: countDraws, scale });
  await opened.page.goto(opened.server.url + '?ad_fill=0&prefs_shown_tutorial=1');
  const state = await waitForState(opened.page, (s) => playing(s) && s.tray.every((slot) => slot.id),
    'the game to be ready for play');
  await opened.page.waitForTimeout(1500);
  return { ...opened, state };
}

// The colours ([r, g, b]) a screenshot of the page shows at `points` (page CSS pixels).
export async function pixelsAt(page, points) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ({ png, points }) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const scale = image.naturalWidth / window.innerWidth;
    return points.map((p) => Array.from(
      context.getImageData(Math.round(p.x * scale), Math.round(p.y * scale), 1, 1).data.slice(0, 3)));
  }, { png, points });
}
