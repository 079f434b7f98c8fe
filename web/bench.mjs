// The page's figure for `make bench-web`: the share of the browser main thread's time that
// is busy on a still play screen at a phone's device pixel ratio of 3, from Chromium's own
// task-duration counter over SECONDS. Prints one table row and exits 1 when the goal is
// missed.
import { stillPlayScreen } from './browser.mjs';

const SECONDS = 10;
const GOAL_PERCENT = 5;

async function taskSeconds(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

const cleanups = [];
const t = { after: (f) => cleanups.push(f) };
let failed = false;
try {
  const { page, context } = await stillPlayScreen(t, 3);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy0 = await taskSeconds(cdp);
  const wall0 = Date.now();
  await page.waitForTimeout(SECONDS * 1000);
  const busy = (await taskSeconds(cdp)) - busy0;
  const share = (100 * busy) / ((Date.now() - wall0) / 1000);
  failed = share > GOAL_PERCENT;
  console.log('| figure | measured | goal | |');
  console.log('|---|---|---|---|');
  console.log(`| page (Chromium, DPR 3): main thread busy, still play screen | ${share.toFixed(2)} % ` +
    `| ≤ ${GOAL_PERCENT} % | ${failed ? 'MISSED' : 'met'} |`);
} finally {
  for (const f of cleanups.reverse())
    await f();
}
process.exit(failed ? 1 : 0);
