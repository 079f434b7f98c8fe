// Lighthouse's accessibility audit of the page, on a phone, in Debian's Chromium: a score of
// 95 or more. The report's figures are kept in build-web/shots/lighthouse.json.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { SHOTS, SITE, TEST_TIMEOUT, chromiumOnPath } from '../browser.mjs';
import { serve } from '../serve.mjs';

test('Lighthouse scores the page\'s accessibility 95 or more', { timeout: TEST_TIMEOUT }, async (t) => {
  mkdirSync(SHOTS, { recursive: true });
  const server = await serve(SITE);
  t.after(() => server.close());
  const chrome = await chromeLauncher.launch({
    chromePath: chromiumOnPath(),
    chromeFlags: ['--headless=new', '--no-sandbox', '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader'],
  });
  t.after(() => chrome.kill());
  const result = await lighthouse(`${server.url}?ad_fill=0&prefs_shown_tutorial=1`, {
    port: chrome.port, onlyCategories: ['accessibility'], output: 'json', logLevel: 'error',
  });
  const category = result.lhr.categories.accessibility;
  const failed = category.auditRefs.map((ref) => result.lhr.audits[ref.id])
    .filter((audit) => audit.score !== null && audit.score < 1)
    .map((audit) => ({ id: audit.id, title: audit.title }));
  writeFileSync(path.join(SHOTS, 'lighthouse.json'),
    JSON.stringify({ score: category.score, failed }, null, 2) + '\n');
  assert.ok(category.score >= 0.95, `accessibility ${category.score}: ${JSON.stringify(failed)}`);
});
