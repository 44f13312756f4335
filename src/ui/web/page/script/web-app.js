// The page as a web app: the service worker (quenvar-sw.js) registered, and a prompt to reload
// when a worker of another build takes over while this page is open (it tells its build to
// the open pages when it does; the page's own is in its footer, written by build-page.mjs). A
// worker that was there before the page loaded gave the page its own build or a newer one from
// the network, so only a worker that takes over later can bring a newer one. A browser checks
// for a new worker on each visit, asked at once here.
const version = document.getElementById('version');
const prompt = document.getElementById('update');
const reload = document.getElementById('reload');

// Listened to from the start: what a worker sends before then waits until the page has loaded.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.addEventListener('message', (event) => {
    const data = event.data;
    if (data && data.quenvar === 'took over' && data.build !== version.dataset.build) prompt.hidden = false;
  });
}

export function registerWorker() {
  reload.addEventListener('click', () => location.reload());
  navigator.serviceWorker.register('quenvar-sw.js')
    .then((registration) => registration.update().catch(() => {}))
    .catch(() => {});
}
