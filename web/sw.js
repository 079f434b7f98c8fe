// The game's service worker: on the first visit it keeps every file the game needs in one
// cache named after the site's folder and the build's content hash, so that the game starts
// with the network off. A new build comes with a new worker (its cache name differs): it
// fills its own cache, takes over, and removes the old one of its folder; the page runs the
// new build at its next start. Copies of the game in other folders of the same host keep
// their own caches.
'use strict';
const FOLDER = `tilvara-${new URL(self.registration.scope).pathname}-`;
const CACHE = `${FOLDER}@HASH@`;
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith(FOLDER) && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

// A page asks for its language's files to be kept (its first visit fetched them before the
// worker was there); only a language's files of this site are taken.
self.addEventListener('message', (event) => {
  const scope = new URL(self.registration.scope);
  const wanted = (event.data && Array.isArray(event.data.keep) ? event.data.keep : [])
    .map((name) => new URL(String(name), scope))
    .filter((url) => url.origin === scope.origin && (url.pathname.startsWith(`${scope.pathname}locale/`) ||
      url.pathname.startsWith(`${scope.pathname}fonts/`)));
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(wanted.map((url) =>
    cache.match(url).then((hit) => hit || cache.add(url).catch((error) =>
      console.warn(`${url.pathname} cannot be kept for offline play: ${error}`)))))));
});

// The build's own files come from the cache; the page itself whatever its query (which
// carries settings). A language's catalogue and fonts are fetched only by a page in that
// language: kept in the same cache the first time they come. Anything else (remote
// configuration, pictures) goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin)
    return;
  const scope = new URL(self.registration.scope).pathname;
  const page = url.pathname === scope || url.pathname === `${scope}index.html`;
  const language = url.pathname.startsWith(`${scope}locale/`) ||
    url.pathname.startsWith(`${scope}fonts/`);
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(page ? 'index.html' : request)
    .then((cached) => cached || fetch(request).then((response) => {
      if (language && response.ok)
        cache.put(request, response.clone());
      return response;
    }))));
});
