// The page's service worker: served over http(s), the page keeps itself and its web-app files
// here, so that it opens and computes with no network, and a bad upload never takes that away.
//
// - It keeps a file only when its bytes are whole and are the build's: each one's SHA-256 is
//   written in by build-page.mjs (DIGESTS). A worker whose files are not all on the server yet
//   (it was uploaded before its page) or are cut short fails to install, and the worker before
//   it goes on with what it keeps; the browser tries the new one again on a later visit.
// - The page is fetched from the network first, for at most NETWORK_MS: the network's page is
//   taken when it is the kept build, or the build of the worker now on the server (a new version
//   on the first visit after it is deployed), and otherwise the kept copy is given (a page cut
//   short, or a page with no worker of its own yet). The other files come from what is kept.
// - A worker that has kept its files takes over at once and only then removes the caches of
//   the builds before it; it tells the open pages its build, and a page of another build offers
//   to reload (script/web-app.js). Asked, it tells its build too.
'use strict';
const VERSION = '@VERSION@';
const BUILD = '@BUILD@';
const DIGESTS = @DIGESTS@;
const KEPT = `quenvar-${VERSION}`;
const PAGE = 'quenvar.html';
const FILES = ['./', PAGE, 'quenvar.webmanifest', 'quenvar-192.png', 'quenvar-512.png'];
const NETWORK_MS = 3000;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

const nameOf = (file) => (file === './' ? PAGE : file);

// The bytes are kept decoded: only their type goes with them (not the network's encoding or
// length).
const headersOf = (response) => ({ 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' });

// The file's bytes from the network, when they are whole and have the digest `want`.
async function fetchChecked(file, want, signal) {
  const response = await fetch(new Request(file, { cache: 'no-store', signal }));
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  if (await sha256(bytes) !== want) throw new Error(`${file}: not the bytes of this build`);
  return new Response(bytes, { status: 200, headers: headersOf(response) });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const checked = await Promise.all(FILES.map((file) => fetchChecked(file, DIGESTS[nameOf(file)])));
    const cache = await caches.open(KEPT);
    await Promise.all(FILES.map((file, i) => cache.put(file, checked[i])));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith('quenvar-') && n !== KEPT).map((n) => caches.delete(n)));
    await self.clients.claim();
    for (const client of await self.clients.matchAll({ type: 'window' }))
      client.postMessage({ quenvar: 'took over', build: BUILD });
  })());
});

self.addEventListener('message', (event) => {
  if (event.data && event.data.quenvar === 'build' && event.source)
    event.source.postMessage({ quenvar: 'build', build: BUILD });
});

// The page's digest in the worker now on the server, or null.
async function serverPageDigest(signal) {
  const response = await fetch(new Request('quenvar-sw.js', { cache: 'no-store', signal }));
  if (!response.ok) return null;
  const found = /^const DIGESTS = (\{.*\});$/m.exec(await response.text());
  try {
    return found ? JSON.parse(found[1])[PAGE] ?? null : null;
  } catch {
    return null;
  }
}

// The network's page when it is a whole page of a known build, within NETWORK_MS; else null.
async function networkPage(request) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), NETWORK_MS);
  try {
    const response = await fetch(request.url, { cache: 'no-store', signal: controller.signal });
    if (!response.ok) return null;
    const bytes = await response.arrayBuffer();
    const digest = await sha256(bytes);
    if (digest !== DIGESTS[PAGE] && digest !== await serverPageDigest(controller.signal)) {
      self.registration.update().catch(() => {});
      return null;
    }
    return new Response(bytes, { status: 200, headers: headersOf(response) });
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

// What this build keeps (never opening its cache anew: once a newer build has taken over and
// removed it, it stays removed).
const kept = (request) => caches.match(request, { cacheName: KEPT, ignoreSearch: true });

async function answerPage(request) {
  const page = await networkPage(request);
  if (page) return page;
  return (await kept(request)) || (await kept(PAGE)) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(answerPage(request));
    return;
  }
  event.respondWith(kept(request).then((answer) => answer || fetch(request)));
});
