// What the page takes from outside: settings and preferences from its address's query (only
// known keys, addresses only on its own site, presets that never overwrite a value), and the
// remote configuration and the cross-promotion icons through the browser's fetch.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateSync } from 'node:zlib';
import {
  TEST_TIMEOUT, openPage, playing, scaled, tapButton, waitForState,
} from '../browser.mjs';

// A PNG of `size` x `size` opaque pixels of one colour.
function png(size, [r, g, b]) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // RGB
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array(size).fill([r, g, b]).flat())]);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(Array(size).fill(row)))),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

test('the query sets only what it may, and remote data comes through fetch',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const extra = { '/icon.png': { type: 'image/png', body: png(6, [240, 160, 40]) } };
  const { page, server, problems, consoleLines } = await openPage(t, { extra });
  const site = server.url.replace(/\/$/, '');
  extra['/remote.json'] = {
    type: 'application/json',
    body: JSON.stringify({
      ads_banner_android: 'banner-from-remote',
      game_ads_1_name: 'One', game_ads_1_icon_url: `${site}/icon.png`,
      game_ads_1_game_url: 'https://example.org/one',
      game_ads_2_name: 'Two', game_ads_2_icon_url: `${site}/icon.png`,
      game_ads_2_game_url: 'https://example.org/two',
    }),
  };
  const query = new URLSearchParams({
    ad_fill: '0',
    remote_config_url: `${site}/remote.json`,
    privacy_policy_url: 'https://elsewhere.invalid/privacy',
    no_such_setting: '1',
    firebase_status: 'Bogus',
    prefs_shown_tutorial: '1',
    prefs_high_score: '77',
    prefs_not_a_key: '3',
    prefs_sound_switch: 'loud',
  });
  await page.goto(`${server.url}?${query}`);
  const s = await waitForState(page, (st) => st.scene === 'GamePlay' &&
    st.prefs.string.prefs_ads_banner_id === 'banner-from-remote', 'the remote configuration');
  await waitForState(page, () => consoleLines.some((line) => /Game Ads Icon Width:\s+6\b/.test(line)),
    'the icons to be fetched and decoded', 10000);
  assert.equal(s.prefs.string.prefs_ads_banner_id, 'banner-from-remote');
  assert.equal(s.prefs.int.prefs_shown_tutorial, 1);
  assert.equal(s.prefs.int.prefs_high_score, 77);
  assert.equal(s.prefs.int.prefs_not_a_key, undefined);
  assert.equal(s.prefs.int.prefs_sound_switch, undefined);
  const warnings = consoleLines.filter((line) => line.includes('page query'));
  for (const expected of ['"privacy_policy_url" must be an address on this page\'s own site',
    'unknown key "no_such_setting"', '"firebase_status" takes no such value', '"prefs_not_a_key" is no preset preference',
    '"prefs_sound_switch" must be a whole number'])
    assert.ok(warnings.some((line) => line.includes(expected)), `warned: ${expected}`);
  assert.deepEqual(problems, []);
});

// Stores `text` as the preferences before the page's first load only.
const storedOnce = (text) => `if (!sessionStorage.getItem('seeded')) {
  sessionStorage.setItem('seeded', '1');
  localStorage.setItem('tilvara.prefs', ${JSON.stringify(text)});
}`;

test('stored preferences are read, and a preset never overwrites them',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const stored = { int: { prefs_high_score: 120, prefs_shown_tutorial: 1 }, float: {}, string: {} };
  const { page, server, problems } = await openPage(t, { init: storedOnce(JSON.stringify(stored)) });
  await page.goto(`${server.url}?ad_fill=0&prefs_high_score=77`);
  const s = await waitForState(page, (st) => st.scene === 'GamePlay' && st.state === 'Playing',
    'play');
  assert.equal(s.prefs.int.prefs_high_score, 120);
  assert.equal(s.highScore, 120);
  assert.deepEqual(problems, []);
});

test('unreadable stored preferences are kept aside and the game starts',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, server, problems, consoleLines } = await openPage(t, { init: storedOnce('{"int": [oops') });
  await page.goto(`${server.url}?ad_fill=0&prefs_shown_tutorial=1`);
  const s = await waitForState(page, (st) => st.scene === 'GamePlay' && st.state === 'Playing',
    'play');
  assert.ok(consoleLines.some((line) => line.includes('the stored preferences are unreadable')));
  const aside = await page.evaluate(() => Object.keys(localStorage)
    .filter((key) => key.startsWith('tilvara.prefs.bad-'))
    .map((key) => localStorage.getItem(key)));
  assert.deepEqual(aside, ['{"int": [oops']);
  assert.deepEqual(problems, []);
});

// The page's visibility set as the browser sets it when the player goes to another tab and
// comes back.
const setVisibility = (page, state) => page.evaluate((value) => {
  Object.defineProperty(document, 'visibilityState', { value, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, state);

// Closes the interstitial on screen with its close button, as a player does.
async function closeAd(page) {
  await waitForState(page, (st) => st.touchPoints.buttons.AdClose, 'the ad\'s close button', 20000);
  await tapButton(page, 'AdClose');
  await waitForState(page, (st) => st.ads.showing === null, 'the ad to close', 10000);
}

test('an address the game opens comes up in a new tab, and coming back from it shows no ad',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const extra = { '/privacy': { type: 'text/html; charset=utf-8', body: '<p>Privacy</p>' } };
  const { page, context, server, problems, consoleLines } = await openPage(t, { extra });
  const site = server.url.replace(/\/$/, '');
  const query = new URLSearchParams({ prefs_shown_tutorial: '1', privacy_policy_url: `${site}/privacy` });
  await page.goto(`${server.url}?${query}`);
  await waitForState(page, (st) => st.ads.showing === 'FIRST_ENTER_IN_GAME', 'the start-up ad');
  await closeAd(page);
  await waitForState(page, playing, 'play');
  await tapButton(page, 'MenuPauseButton');
  await tapButton(page, 'MenuHomeButton');
  await waitForState(page, (st) => st.ads.showing === 'PRESSED_BUTTON_HOME', 'the home ad', 20000);
  await closeAd(page);
  await waitForState(page, (st) => st.screens.home && st.ads.interstitials.LOST_FOCUS === 'loaded',
    'the home screen, with a lost-focus ad ready', 20000);
  const opened = context.waitForEvent('page', { timeout: scaled(30000) });
  await tapButton(page, 'HomePolicyButton');
  const tab = await opened;
  await tab.waitForLoadState();
  assert.equal(tab.url(), `${site}/privacy`);
  assert.equal(await tab.evaluate(() => window.opener), null, 'the new tab cannot reach the game');

  // The player reads the page and comes back: that return is the link's, not one that earns
  // a lost-focus ad, and no second return follows it.
  await setVisibility(page, 'hidden');
  await page.waitForTimeout(500);
  const before = consoleLines.length;
  await setVisibility(page, 'visible');
  await waitForState(page, () => consoleLines.slice(before)
    .some((line) => /OnApplicationFocus:\s+True/.test(line)), 'the focus to come back', 10000);
  await page.waitForTimeout(2000);
  const back = await page.evaluate(() => window.tilvaraState());
  assert.equal(back.ads.showing, null, 'no ad after coming back');
  assert.equal(back.screenType, 'NORMAL');
  assert.equal(consoleLines.slice(before).filter((line) => /OnApplicationFocus:\s+True/.test(line))
    .length, 1, 'one return');
  assert.deepEqual(problems, []);
});

// The rating popup, opened with the back key during play, and its rate button pressed once
// the popup takes presses (its buttons pop in first).
async function pressRateNow(page) {
  await waitForState(page, playing, 'play');
  const rates = (st) => st.analytics.firebase.filter((name) => name === 'Button_rate_5star').length;
  const before = rates(await page.evaluate(() => window.tilvaraState()));
  // The back key does nothing while the board still slides in.
  for (let tries = 0; ; ++tries) {
    await page.keyboard.press('Escape');
    try {
      await waitForState(page, (st) => st.screens.rating && st.touchPoints.buttons.RatingRateButton,
        'the rating popup', 2000);
      break;
    } catch (error) {
      if (tries === 10)
        throw error;
    }
  }
  for (let tries = 0; ; ++tries) {
    await tapButton(page, 'RatingRateButton');
    try {
      await waitForState(page, (st) => rates(st) > before, 'the press', 500);
      return;
    } catch (error) {
      if (tries === 20)
        throw error;
    }
  }
}

test("'Rate now' opens the store's web page in a new tab", { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, context, server, problems } = await openPage(t);
  const store = 'https://play.google.com/store/apps/details?id=com.tilvara.game';
  await context.route('https://play.google.com/**',
    (route) => route.fulfill({ contentType: 'text/html', body: '<p>Store</p>' }));
  await page.goto(`${server.url}?ad_fill=0&prefs_shown_tutorial=1`);
  const opened = context.waitForEvent('page', { timeout: 60000 });
  await pressRateNow(page);
  const tab = await opened;
  await tab.waitForLoadState();
  assert.equal(tab.url(), store);
  const s = await waitForState(page, (st) => st.prefs.int.prefs_rated_5_stars === 1, 'the rating');
  assert.deepEqual(s.openedUrls, [store], 'the page asked for an address a browser opens');
  assert.deepEqual(problems, []);
});

test("'Rate now' opens the page the query names on the site, and a refused tab stores nothing",
  { timeout: TEST_TIMEOUT }, async (t) => {
  const extra = { '/store': { type: 'text/html; charset=utf-8', body: '<p>Rate us</p>' } };
  // The browser refuses the new tab, as a pop-up blocker does, until the test allows it.
  const init = `window.tilvaraOpen = window.open; window.open = () => null;`;
  const { page, context, server, problems } = await openPage(t, { extra, init });
  const site = server.url.replace(/\/$/, '');
  await page.goto(`${server.url}?ad_fill=0&prefs_shown_tutorial=1&store_url=${site}/store`);
  await pressRateNow(page);
  const refused = await waitForState(page, (st) => !st.screens.rating && playing(st),
    'the popup to close and play to come back', 15000);
  assert.equal(refused.prefs.int.prefs_rated_5_stars, undefined, 'not rated');
  assert.deepEqual(refused.openedUrls, []);
  assert.equal(refused.screenType, 'NORMAL');

  await page.evaluate(() => { window.open = window.tilvaraOpen; });
  const opened = context.waitForEvent('page', { timeout: 60000 });
  await pressRateNow(page);
  const tab = await opened;
  await tab.waitForLoadState();
  assert.equal(tab.url(), `${site}/store`);
  await waitForState(page, (st) => st.prefs.int.prefs_rated_5_stars === 1, 'the rating');
  assert.deepEqual(problems, []);
});

test('hiding the page saves the game inside the event, and showing it gives the focus back',
  { timeout: TEST_TIMEOUT }, async (t) => {
    const { page, server, problems, consoleLines } = await openPage(t);
    await page.goto(`${server.url}?ad_fill=0&prefs_shown_tutorial=1`);
    await waitForState(page, playing, 'play');
    // The page's own hiding cannot be brought about here: its event is sent as the browser
    // would, and the storage is read in the same task, before any further frame could run.
    const before = consoleLines.length;
    const stored = await page.evaluate(() => {
      const setVisibility = (state) => {
        Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      };
      localStorage.removeItem('tilvara.prefs');
      setVisibility('hidden');
      const text = localStorage.getItem('tilvara.prefs');
      setVisibility('visible');
      return text;
    });
    assert.ok(stored, 'the preferences were written while the page was being hidden');
    assert.equal(JSON.parse(stored).int.prefs_shown_tutorial, 1);
    await waitForState(page, () => consoleLines.slice(before)
      .some((line) => /OnApplicationFocus:\s+True/.test(line)), 'the focus to come back', 10000);
    assert.deepEqual(problems, []);
  });

test('a second tab of the same site waits with a line, writes nothing, and takes over when the first closes',
  { timeout: TEST_TIMEOUT }, async (t) => {
  const { page, context, server } = await openPage(t);
  await page.goto(`${server.url}?ad_fill=0&prefs_shown_tutorial=1`);
  const first = await waitForState(page, (st) => playing(st) && st.tray.every((slot) => slot.id),
    'play in the first tab');
  const stored = await page.evaluate(() => localStorage.getItem('tilvara.prefs'));
  const second = await context.newPage();
  await second.goto(`${server.url}?ad_fill=0&prefs_high_score=5`);
  await second.waitForFunction(() => document.getElementById('status').textContent
    .startsWith('Tilvara is already open in another tab'), null, { timeout: scaled(30000) });
  await second.waitForTimeout(1000);
  assert.equal(await second.evaluate(() => typeof window.tilvaraState), 'undefined');
  assert.equal(await second.evaluate(() => localStorage.getItem('tilvara.prefs')), stored);

  // The player closes the first tab: the second one starts with the game the first left.
  await page.close();
  const taken = await waitForState(second, playing, 'the second tab to take over');
  assert.deepEqual(taken.tray, first.tray, 'the same tray');
  assert.equal(taken.prefs.int.prefs_high_score, 0, 'the best score the first tab saved, not the preset');
  assert.equal(await second.evaluate(() => getComputedStyle(document.getElementById('status')).display),
    'none', 'the waiting line is gone');
});
