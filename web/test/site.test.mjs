// The site as a static host serves it: the archive of make dist-web unpacked and published at
// a host's root and under a sub-path. The first visit asks for nothing the site lacks, the
// service worker's scope and the manifest's start and scope are the site's folder, and the
// game starts again with the network off.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { BUILD, TEST_TIMEOUT, openPage, playing, waitForState } from '../browser.mjs';

const QUERY = '?ad_fill=0&prefs_shown_tutorial=1';

// The site as unpacked from the one archive in build-web/.
function unpackedArchive(t) {
  const archives = readdirSync(BUILD).filter((name) => /^tilvara-web-.*\.zip$/.test(name));
  assert.equal(archives.length, 1, `one archive in ${BUILD} (make dist-web): ${archives}`);
  const folder = mkdtempSync(path.join(tmpdir(), 'tilvara-site-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  execFileSync('python3', ['-m', 'zipfile', '-e', path.join(BUILD, archives[0]), folder]);
  return folder;
}

for (const base of ['/', '/games/tilvara/']) {
  test(`published at ${base}: a first visit without a 404, and an offline start`,
    { timeout: TEST_TIMEOUT }, async (t) => {
    const site = unpackedArchive(t);
    assert.ok(readdirSync(site).includes('index.html'), 'the archive holds index.html at its top');
    const { page, context, server, problems } = await openPage(t, { site, base });
    const folder = server.url;
    if (base !== '/') {
      // A host sends the folder's address without its slash on to the folder.
      const response = await page.goto(folder.slice(0, -1) + QUERY);
      assert.equal(new URL(response.url()).pathname, base);
    } else {
      await page.goto(folder + QUERY);
    }
    await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
      'the game to be ready for play');
    const found = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const keys = await caches.keys();
      const cache = await caches.open(keys.find((key) => key.startsWith('tilvara-')));
      return {
        keys,
        scope: registration.scope,
        start: new URL(manifest.start_url, link.href).href,
        manifestScope: new URL(manifest.scope, link.href).href,
        kept: (await cache.keys()).map((r) => new URL(r.url).pathname),
      };
    });
    assert.equal(found.scope, folder, "the worker's scope is the site's folder");
    // Another copy of the game in another folder of the host keeps its own files.
    assert.equal(found.keys.length, 1);
    assert.ok(found.keys[0].startsWith(`tilvara-${base}-`), `the cache ${found.keys[0]} is the folder's`);
    assert.equal(found.start, folder, "the manifest starts the app in the site's folder");
    assert.equal(found.manifestScope, folder, "and keeps it there");
    for (const file of ['', 'index.html', 'manifest.webmanifest'])
      assert.ok(found.kept.includes(base + file), `${base + file} is kept`);
    assert.ok(found.kept.every((file) => file.startsWith(base)), `only the site's files: ${found.kept}`);
    assert.deepEqual(server.missing, [], 'the first visit asked for nothing the site lacks');

    await context.setOffline(true);
    await page.reload();
    await waitForState(page, (s) => playing(s) && s.tray.every((slot) => slot.id),
      'the game to start offline');
    assert.deepEqual(server.missing, []);
    assert.deepEqual(problems, [], 'the page raised no errors');
  });
}
