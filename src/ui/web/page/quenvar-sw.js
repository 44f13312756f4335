// The page's service worker: served over http(s), the page keeps itself and its web-app files
// here, so that it opens and computes with no network. Every file is answered from the kept
// copy first, the network only for what is not kept. A new build changes VERSION (the digest of
// the kept files, written in by build-page.mjs): the browser then installs this worker again,
// which keeps the new files and drops the old ones.
'use strict';
const VERSION = '@VERSION@';
const KEPT = `quenvar-${VERSION}`;
const FILES = ['./', 'quenvar.html', 'quenvar.webmanifest', 'quenvar-192.png', 'quenvar-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quenvar-') && n !== KEPT)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(KEPT)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
