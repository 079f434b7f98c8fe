// The page's figures for `make bench-web`, one table row each, exiting 1 when a goal is
// missed:
// - start-up on a mid-range phone: the longest task that holds the browser's main thread
//   from the page's load until play has settled, at 4x CPU slowdown (Chromium's own
//   throttling), from the page's long-task entries; the worst of START_RUNS loads;
// - the share of the main thread's time that is busy on a still play screen at a phone's
//   device pixel ratio of 3, from Chromium's own task-duration counter over SECONDS.
import { openPage, playing, stillPlayScreen, waitForState } from './browser.mjs';

const SECONDS = 10;
const GOAL_PERCENT = 5;
const SLOWDOWN = 4;
const GOAL_TASK_MS = 200;
const START_RUNS = 3;

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// Every main-thread task over 50 ms since the page began loading, as the page saw it.
function recordLongTasks() {
  window.tilvaraLongTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      window.tilvaraLongTasks.push(entry.duration);
  }).observe({ type: 'longtask', buffered: true });
}

// The longest task of one start, in milliseconds: the page loaded at SLOWDOWN until the
// start-up sequence has ended and the sounds are made, and watched two seconds more. The
// page is followed through its console lines: asking for its state would be work of its own
// on the main thread.
async function longestStartUpTask(t) {
  const { page, context, server, consoleLines } =
    await openPage(t, { init: recordLongTasks, scale: 3 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: SLOWDOWN });
  await page.goto(server.url + '?ad_fill=0&prefs_shown_tutorial=1');
  const seen = (text) => consoleLines.some((line) => line.includes(text));
  const start = Date.now();
  // The start-up sequence ends by showing its interstitial (none fills here).
  while (!(seen('Show Admob Interstitial!') && seen('sounds built'))) {
    if (Date.now() - start > 120000)
      throw new Error('the page did not start within 120 s');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await page.waitForTimeout(2000);
  const longest = Math.max(0, ...(await page.evaluate(() => window.tilvaraLongTasks)));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await waitForState(page, playing, 'play');
  return longest;
}

const cleanups = [];
const t = { after: (f) => cleanups.push(f) };
let failed = false;
try {
  console.log('| figure | measured | goal | |');
  console.log('|---|---|---|---|');
  let longest = 0;
  for (let run = 0; run < START_RUNS; ++run) {
    longest = Math.max(longest, await longestStartUpTask(t));
    for (const f of cleanups.splice(0).reverse())
      await f();
  }
  const slow = longest > GOAL_TASK_MS;
  failed ||= slow;
  console.log(`| page start-up (Chromium, ${SLOWDOWN}x CPU slowdown): longest main-thread task, ` +
    `worst of ${START_RUNS} | ${longest.toFixed(0)} ms | ≤ ${GOAL_TASK_MS} ms | ` +
    `${slow ? 'MISSED' : 'met'} |`);

  const { page, context } = await stillPlayScreen(t, 3);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy0 = await taskSeconds(cdp);
  const wall0 = Date.now();
  await page.waitForTimeout(SECONDS * 1000);
  const busy = (await taskSeconds(cdp)) - busy0;
  const share = (100 * busy) / ((Date.now() - wall0) / 1000);
  const busyMissed = share > GOAL_PERCENT;
  failed ||= busyMissed;
  console.log(`| page (Chromium, DPR 3): main thread busy, still play screen | ${share.toFixed(2)} % ` +
    `| ≤ ${GOAL_PERCENT} % | ${busyMissed ? 'MISSED' : 'met'} |`);
} finally {
  for (const f of cleanups.reverse())
    await f();
}
process.exit(failed ? 1 : 0);
