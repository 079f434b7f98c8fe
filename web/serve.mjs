// A static file server for the web build's site (build-web/site), on 127.0.0.1. Only the
// site's own files are served (those of its top folder, and its languages' catalogues and
// fonts in locale/ and fonts/), and the answers a test adds (`extra`: path to { type, body,
// status }); anything else is a 404. A file is sent as its .br or .gz sibling when the
// browser takes that encoding; files whose names carry a content hash may be cached for
// good, the others are checked again at every load. `base` publishes the site under a
// sub-path as a host would (e.g. '/games/tilvara/'; its address without the final slash
// redirects to it), and the paths answered with a 404 are kept in `missing`.
//
//   node web/serve.mjs [FOLDER] [PORT] [BASE]   (make serve-web; PORT 0 lets the system pick)
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.po': 'text/plain; charset=utf-8',
  '.ttf': 'font/ttf',
};
// The site's folders of language files: a catalogue or a font, one level down.
const FOLDERS = { 'locale/': '.po', 'fonts/': '.ttf' };
const HASHED = /\.[0-9a-f]{16}\.[a-z]+$/;

// The encodings the request accepts, by name ("gzip", "br"), without those refused (q=0).
function acceptedEncodings(header) {
  const names = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0))
      names.add(name);
  }
  return names;
}

async function readFirst(candidates) {
  for (const [file, encoding] of candidates) {
    try {
      return { body: await readFile(file), encoding };
    } catch {}
  }
  return null;
}

export async function serve(folder, extra = {}, port = 0, base = '/') {
  const root = path.resolve(folder);
  const missing = [];
  const notFound = (response, pathname) => {
    missing.push(pathname);
    response.writeHead(404).end();
  };
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (Object.hasOwn(extra, url.pathname)) {
      const { type, body, status = 200 } = extra[url.pathname];
      response.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(body);
      return;
    }
    if (base !== '/' && url.pathname === base.slice(0, -1)) {
      response.writeHead(301, { Location: base + url.search }).end();
      return;
    }
    if (!url.pathname.startsWith(base)) {
      notFound(response, url.pathname);
      return;
    }
    const name = url.pathname === base ? 'index.html' : url.pathname.slice(base.length);
    const type = TYPES[path.extname(name)];
    const sub = Object.keys(FOLDERS).find((f) => name.startsWith(f));
    const leaf = sub ? name.slice(sub.length) : name;
    if (!type || (sub && path.extname(name) !== FOLDERS[sub]) || leaf.includes('/') ||
        leaf.includes('\\') || leaf.startsWith('.')) {
      notFound(response, url.pathname);
      return;
    }
    const file = path.join(root, name);
    const accepted = acceptedEncodings(request.headers['accept-encoding']);
    const candidates = [];
    if (accepted.has('br'))
      candidates.push([`${file}.br`, 'br']);
    if (accepted.has('gzip'))
      candidates.push([`${file}.gz`, 'gzip']);
    candidates.push([file, null]);
    const found = await readFirst(candidates);
    if (!found) {
      notFound(response, url.pathname);
      return;
    }
    // A file checked again is not sent again while it is unchanged.
    const etag = `"${createHash('sha1').update(found.body).digest('hex').slice(0, 20)}-${found.encoding || 'id'}"`;
    const headers = {
      'Content-Type': type,
      'Cache-Control': HASHED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
      ETag: etag,
    };
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, headers).end();
      return;
    }
    if (found.encoding)
      headers['Content-Encoding'] = found.encoding;
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : found.body);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}${base}`,
    missing,
    // Closing waits for every connection to end; a browser that is still open may keep one
    // busy for good (a test's hooks close the server before the browser), so they are cut.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const here = path.dirname(fileURLToPath(import.meta.url));
  const folder = process.argv[2] || path.join(here, '..', 'build-web', 'site');
  const port = Number(process.argv[3] ?? 8000);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve.mjs: no such port: ${process.argv[3]}`);
    process.exit(2);
  }
  const base = process.argv[4] ?? '/';
  if (!/^\/([A-Za-z0-9._~-]+\/)*$/.test(base)) {
    console.error(`serve.mjs: a sub-path starts and ends with a slash, e.g. /games/tilvara/: ${base}`);
    process.exit(2);
  }
  const { url } = await serve(folder, {}, port, base);
  console.log(`Serving ${path.resolve(folder)} at ${url} (Ctrl-C stops)`);
}
