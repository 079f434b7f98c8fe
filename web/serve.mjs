// A static file server for the web build, on 127.0.0.1 with a port the system picks. Only
// the build's own files are served, and the answers a test adds (`extra`: path to
// { type, body }); anything else is a 404.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

export async function serve(folder, extra = {}) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (Object.hasOwn(extra, url.pathname)) {
      const { type, body } = extra[url.pathname];
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(body);
      return;
    }
    const name = url.pathname === '/' ? 'tilvara.html' : url.pathname.slice(1);
    const type = TYPES[path.extname(name)];
    if (!type || name.includes('/') || name.includes('\\')) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(path.join(root, name));
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
