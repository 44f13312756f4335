// The page as a web app across deployments, in chromium with one profile folder kept across
// browser restarts (as a returning visitor's) and a real server on 127.0.0.1 whose folder the
// tests deploy builds into, file by file: a new version arrives on the first visit after it is
// deployed (or a prompt offers it to a page already open); a page cut in half never replaces
// the kept one, and every reload computes; a worker deployed before its page waits for it; an
// offline reload computes; and the app can be taken back.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';

import { launch } from '../../scripts/lib/chromium.mjs';
import { servePage } from '../../scripts/lib/serve-page.mjs';
import { SOURCE, buildOf, buildVersion, workerState as worker } from './face-page.mjs';
import { settings } from './settings.mjs';

const FILES = ['quenvar.html', 'quenvar-sw.js', 'quenvar.webmanifest', 'quenvar-192.png', 'quenvar-512.png',
               'robots.txt'];
const ADDRESS = 'quenvar.html#a=18250&d=69&r=5.03';

let work;
let built;  // folder of the build under test (version 1.0.0)
let next;   // the same page made again as another version

before(() => {
  work = mkdtempSync(join(tmpdir(), 'quenvar-update-'));
  built = dirname(settings.page);
  next = join(work, 'next');
  mkdirSync(next);
  buildVersion(next, '1.0.1');
});

after(() => rmSync(work, { recursive: true, force: true }));

// A site: a served folder, and a profile folder that outlives each browser.
async function site(name) {
  const root = join(work, name);
  const folder = join(root, 'site');
  const profile = join(root, 'profile');
  mkdirSync(folder, { recursive: true });
  mkdirSync(profile);
  let slowPage = 0;
  const served = await servePage(folder, 0, { hold: (path) => (path === '/' || path === '/quenvar.html' ? slowPage : 0) });
  let browser = null;
  const errors = [];
  return {
    url: served.url,
    folder,
    deploy(from, files = FILES) {
      for (const file of files) copyFileSync(join(from, file), join(folder, file));
    },
    deployCut(from, file) {
      const bytes = readFileSync(join(from, file));
      writeFileSync(join(folder, file), bytes.subarray(0, bytes.length >> 1));
    },
    async open({ offline = false } = {}) {
      if (browser) await browser.close();
      browser = await launch({ profile, viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 });
      if (offline) await browser.context.setOffline(true);
      const page = browser.context.pages()[0] ?? await browser.context.newPage();
      page.on('pageerror', (e) => errors.push(e.message));
      await page.goto(served.url + ADDRESS);
      return page;
    },
    get context() { return browser.context; },
    set slowPage(ms) { slowPage = ms; },
    errors,
    async close() {
      if (browser) await browser.close();
      await served.close();
    },
    stop: () => served.close(),
  };
}

// What the visitor sees once the page has started: its version, whether it computes, and the
// reload prompt.
async function seen(page) {
  await page.waitForFunction(() => document.documentElement.dataset.quenvar, null, { timeout: 20_000 });
  return page.evaluate(() => ({
    state: document.documentElement.dataset.quenvar,
    version: document.getElementById('version').textContent,
    figure: document.querySelector('[data-field="return"]').textContent,
    prompt: !document.getElementById('update').hidden,
  }));
}

const computes = (s) => s.state === 'ready' && s.figure === '173.53';

test('a new version arrives on the first visit after it is deployed, and offered to a page left open', async () => {
  const s = await site('new');
  try {
    s.deploy(built);
    let page = await s.open();
    assert.deepEqual(await seen(page), { state: 'ready', version: 'Quenvar 1.0.0', figure: '173.53', prompt: false });
    assert.deepEqual(await worker(page), { build: buildOf(built), waiting: false, caches: 1 });

    s.deploy(next);
    page = await s.open();
    const first = await seen(page);
    assert.equal(first.version, 'Quenvar 1.0.1');
    assert.ok(computes(first));
    assert.deepEqual(await worker(page), { build: buildOf(next), waiting: false, caches: 1 });
    assert.equal((await seen(page)).prompt, false, 'no prompt: the page is the new build already');

    // A page left open while another build is deployed is told once the worker has kept that
    // build, and reloads into it.
    s.deploy(built);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    const prompt = page.getByRole('button', { name: /新版本可用，重新载入|New version, reload/ });
    await prompt.waitFor({ timeout: 20_000 });
    await Promise.all([page.waitForEvent('load'), prompt.click()]);
    assert.deepEqual(await seen(page), { state: 'ready', version: 'Quenvar 1.0.0', figure: '173.53', prompt: false });
    assert.deepEqual(await worker(page), { build: buildOf(built), waiting: false, caches: 1 });
  } finally {
    await s.close();
  }
  assert.deepEqual(s.errors, []);
});

test('on a network too slow for the page, the kept copy at once, then the prompt on that same load', async () => {
  const s = await site('slow');
  try {
    s.deploy(built);
    let page = await s.open();
    await worker(page);
    s.deploy(next);
    s.slowPage = 5000;  // past the worker's 3 s for the page; its install waits it out
    page = await s.open();
    const first = await seen(page);
    assert.ok(computes(first));
    assert.deepEqual([first.version, first.prompt], ['Quenvar 1.0.0', false]);
    const prompt = page.getByRole('button', { name: /新版本可用，重新载入|New version, reload/ });
    await prompt.waitFor({ timeout: 30_000 });
    await Promise.all([page.waitForEvent('load'), prompt.click()]);
    const after = await seen(page);
    assert.ok(computes(after));
    assert.deepEqual([after.version, after.prompt], ['Quenvar 1.0.1', false]);
  } finally {
    await s.close();
  }
  assert.deepEqual(s.errors, []);
});

test('a page cut in half is deployed: every reload computes with the kept page', async () => {
  for (const withWorker of [false, true]) {
    const s = await site(`cut-${withWorker}`);
    try {
      s.deploy(built);
      let page = await s.open();
      assert.ok(computes(await seen(page)));
      await worker(page);
      if (withWorker) s.deploy(next, ['quenvar-sw.js']);
      s.deployCut(next, 'quenvar.html');
      for (let i = 0; i < 3; ++i) {
        if (i === 2) page = await s.open();
        else await page.reload();
        const shown = await seen(page);
        assert.ok(computes(shown), `reload ${i}: ${JSON.stringify(shown)}`);
        assert.deepEqual([shown.version, shown.prompt], ['Quenvar 1.0.0', false]);
        assert.deepEqual(await worker(page), { build: buildOf(built), waiting: false, caches: 1 });
      }
      // The whole page, once there, is taken.
      s.deploy(next);
      page = await s.open();
      assert.equal((await seen(page)).version, 'Quenvar 1.0.1');
    } finally {
      await s.close();
    }
    assert.deepEqual(s.errors, []);
  }
});

test('a worker deployed before its page waits for it', async () => {
  const s = await site('early');
  try {
    s.deploy(built);
    let page = await s.open();
    await worker(page);
    s.deploy(next, ['quenvar-sw.js']);
    for (let i = 0; i < 2; ++i) {
      page = await s.open();
      const shown = await seen(page);
      assert.ok(computes(shown));
      assert.deepEqual([shown.version, shown.prompt], ['Quenvar 1.0.0', false]);
      assert.deepEqual(await worker(page), { build: buildOf(built), waiting: false, caches: 1 });
    }
    s.deploy(next, ['quenvar.html']);
    page = await s.open();
    assert.equal((await seen(page)).version, 'Quenvar 1.0.1');
    assert.deepEqual(await worker(page), { build: buildOf(next), waiting: false, caches: 1 });
  } finally {
    await s.close();
  }
  assert.deepEqual(s.errors, []);
});

test('offline, a reload and a new browser compute with the kept page', async () => {
  const s = await site('offline');
  try {
    s.deploy(built);
    let page = await s.open();
    await worker(page);
    await s.stop();
    await s.context.setOffline(true);
    await page.reload();
    assert.ok(computes(await seen(page)));
    page = await s.open({ offline: true });
    const shown = await seen(page);
    assert.ok(computes(shown));
    assert.equal(shown.version, 'Quenvar 1.0.0');
  } finally {
    await s.close();
  }
  assert.deepEqual(s.errors, []);
});

test('the retiring worker takes the app back: no worker, no cache, and the page still computes', async () => {
  const s = await site('retire');
  try {
    s.deploy(built);
    const page = await s.open();
    await worker(page);
    copyFileSync(join(SOURCE, 'quenvar-sw-retire.js'), join(s.folder, 'quenvar-sw.js'));
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    let left = null;
    for (let i = 0; i < 100; ++i) {
      try {
        left = await page.evaluate(async () => ({
          registration: (await navigator.serviceWorker.getRegistration()) !== undefined,
          caches: (await caches.keys()).length,
        }));
        if (!left.registration && left.caches === 0) break;
      } catch {
        // the page is being reloaded by the retiring worker
      }
      await new Promise((r) => setTimeout(r, 100));
    }
    assert.deepEqual(left, { registration: false, caches: 0 });
    await page.reload();
    assert.ok(computes(await seen(page)));
  } finally {
    await s.close();
  }
  assert.deepEqual(s.errors, []);
});
