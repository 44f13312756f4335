// The page as a web app: the service worker (quenvar-sw.js) registered, and a prompt to reload
// when the worker keeps another build than this page's. The worker tells its build when the
// page asks and when it takes over; the page's own is in its footer (written by
// build-page.mjs). A browser checks for a new worker on each visit, asked at once here.
const version = document.getElementById('version');
const prompt = document.getElementById('update');
const reload = document.getElementById('reload');

export function registerWorker() {
  const workers = navigator.serviceWorker;
  workers.addEventListener('message', (event) => {
    const data = event.data;
    if (data && data.quenvar === 'build' && data.build !== version.dataset.build) prompt.hidden = false;
  });
  reload.addEventListener('click', () => location.reload());
  workers.register('quenvar-sw.js').then((registration) => {
    if (workers.controller) workers.controller.postMessage({ quenvar: 'build' });
    registration.update().catch(() => {});
  }).catch(() => {});
}
