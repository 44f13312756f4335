// Takes the web app back: served in place of quenvar-sw.js, it removes what the page's worker
// kept, unregisters itself and reloads the open pages, which then come from the network alone
// (docs/web.md, "Taking the app back").
'use strict';
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('quenvar-')) await caches.delete(name);
    await self.registration.unregister();
    for (const client of await self.clients.matchAll({ type: 'window' })) client.navigate(client.url);
  })());
});
