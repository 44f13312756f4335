// What the calculator face's tests share, over either kind of page they drive: the driver's
// (tests/web/driver/) or a Playwright page. The fields' selectors and starting texts, typing into
// a field as a user does, what the face shows, the expectations of random triples, the page's
// service worker, and the page built again as another version.
//
//   await typeField(page, page.keyboard, 'amount', '20000');      // a Playwright page
//   await typeField(page, page, 'amount', '20000', { away: 'focused' });  // the driver's page
//   const s = await shown(page);   // s.return === '30.68'
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { moduleOfPage } from '../../scripts/lib/calculator-module.mjs';
import { loadFace } from './face-module.mjs';
import { groupedOf, moneyOf } from './money.mjs';
import { settings } from './settings.mjs';
import { quenvarCalc, quenvarCalcExact } from './triples.mjs';

export const q = (name) => `[data-field="${name}"]`;
export const START = { amount: '10000', days: '7', rate: '8' };
export const NAMES = ['amount', 'days', 'rate'];
export const DESKTOP = { viewport: { width: 1280, height: 900 }, locale: 'zh-CN' };

// The triples of a reading table's rows (field, text typed, the plain text it is read as or null
// for as typed, ...): the plain text, or the text, in its field, the starting texts in the others.
export const plainTriples = (readings) => readings.map(([name, text, plain]) => NAMES.map((f) => {
  if (f !== name) return START[f];
  return plain === null ? text : plain;
}));

// Replaces a field's text as a user does: a click into it from elsewhere (which selects all it
// holds), then the keys, or Backspace for an empty text; then the field must hold the text.
// `keys` presses and types: the driver's page itself, or a Playwright page's keyboard. Options:
// `away` 'always' clicks the heading first, 'focused' only where the field has the focus;
// `selectAll` presses Control+A after the click; `check` false leaves the last check out; `what`
// comes before the check's message.
export async function typeField(page, keys, name, text, { away = 'always', selectAll = false, check = true, what = '' } = {}) {
  if (away === 'always' || await page.evaluate((s) => document.querySelector(s) === document.activeElement, q(name)))
    await page.click('h1');
  await page.click(q(name));
  if (selectAll) await keys.press('Control+A');
  if (text === '') await keys.press('Backspace');
  else await keys.type(text);
  if (check)
    assert.equal(await page.evaluate((s) => document.querySelector(s).value, q(name)), text, `${what}${name} holds what was typed`);
}

// What the face shows: the figures, whether 元 follows the exact figure, the note (null when
// hidden), the hints (null when hidden) and the rows of the terms table.
export const shown = (page) => page.evaluate(() => {
  const el = (name) => document.querySelector(`[data-field="${name}"]`);
  const visible = (name) => (el(name).hidden ? null : el(name).textContent);
  return {
    amount: el('amount').value, days: el('days').value, rate: el('rate').value,
    return: el('return').textContent, total: el('total').textContent, exact: el('exact').textContent,
    exactUnit: !el('exact').nextElementSibling.hidden,
    note: el('note').hidden ? null : el('note-text').textContent,
    readAmount: visible('read-amount'), readDays: visible('read-days'), readRate: visible('read-rate'),
    terms: [...el('terms').querySelectorAll('tbody tr')].map((r) => [r.dataset.days, r.cells[1].textContent]),
  };
});

// Types each row of a hints table (field, text, the hint under it or null) into its field with
// `typeField(page, name, text)`, the other fields at their starting texts, and back again: the
// hint, the text unchanged and the window's return for the triple; with `othersQuiet`, no hint
// under the other fields.
export async function checkHints(page, hints, typeField, { othersQuiet = false } = {}) {
  const hintOf = { amount: 'readAmount', days: 'readDays', rate: 'readRate' };
  const triples = hints.map(([name, text]) => NAMES.map((f) => (f === name ? text : START[f])));
  const expected = quenvarCalc(settings.calc, triples);
  for (let i = 0; i < hints.length; ++i) {
    const [name, text, hint] = hints[i];
    await typeField(page, name, text);
    const s = await shown(page);
    assert.equal(s[hintOf[name]], hint, `${name} "${text}"`);
    assert.equal(s[name], text, 'the text itself is never changed');
    assert.equal(s.return, moneyOf(expected[i][1]), `${name} "${text}": the window's return`);
    if (othersQuiet) for (const other of NAMES.filter((f) => f !== name)) assert.equal(s[hintOf[other]], null);
    await typeField(page, name, START[name]);
  }
}

// The page's words that follow its language: the document's language and title, the heading,
// the amount's label and the language switch.
export const wordsOf = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang, title: document.title,
  h1: document.querySelector('#calculator-face h1').textContent,
  label: document.querySelector('label[for="amount"]').textContent,
  button: document.getElementById('language').textContent,
}));

// The states every accessibility check and screenshot goes through: the calculator as it opens,
// with hints and the note (its explanation open), and the window face.
export const STATES = [
  ['calculator', ''],
  ['notes', '#a=18250元&d=69&r=5.03'],
  ['window', '#classic'],
];

// What random triples typed into the face must show. The texts the face reads otherwise than
// the window are computed as their plain texts (the module's reading, under Node, gives them);
// a text it does not read shows a dash.
export async function expectedOfTriples(triples) {
  const face = await loadFace(moduleOfPage(settings.page));
  const read = triples.map((t) => face.calculate(...t));
  const plain = triples.map((t, i) => t.map((text, k) => (read[i].fields[k].person === 1 ? read[i].fields[k].plain : text)));
  const notRead = read.map((f) => f.moneyShown === 3);
  assert.ok(notRead.some(Boolean) && !notRead.every(Boolean), 'some triples are read, some not');
  const window = quenvarCalc(settings.calc, plain);
  const exact = quenvarCalcExact(settings.calc, plain);
  assert.ok(exact.some((e) => e === null) && exact.some((e) => e && !e.same), 'the triples hold both kinds of case');
  return { notRead, window, exact };
}

// Whether `s` (shown) is what triple `i` must show: the texts as typed, and the window's return
// and the exact figure (元 after it only for a number) with the note where they differ, or
// dashes for a triple not read.
export function showsExpected(s, triple, { notRead, window, exact }, i) {
  const want = exact[i];
  const typed = s.amount === triple[0] && s.days === triple[1] && s.rate === triple[2];
  return typed && (notRead[i] ? s.return === '—' && s.exact === '—' : s.return === moneyOf(window[i][1]) &&
    (want === null ? !s.exactUnit && !/^-?\d/.test(s.exact)
                   : s.exactUnit && s.exact === groupedOf(want.exact) && (s.note === null) === want.same));
}

// The script of the service worker in control of the page, once there is one.
export const controller = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  if (!navigator.serviceWorker.controller)
    await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r));
  return navigator.serviceWorker.controller.scriptURL;
});

// The worker in control once no install or activation is going on: its build, whether a worker
// waits, and the caches kept.
export const workerState = (page) => page.evaluate(async () => {
  const sw = navigator.serviceWorker;
  await sw.ready;
  if (!sw.controller) await new Promise((r) => sw.addEventListener('controllerchange', r, { once: true }));
  const registration = await sw.getRegistration();
  await registration.update().catch(() => {});
  // A worker that has kept its files skips waiting, so one seen waiting is on its way to
  // taking over: the state is read once it has settled.
  const busy = () => registration.installing || registration.waiting ||
    registration.active.state !== 'activated';
  for (let i = 0; i < 200 && busy(); ++i) await new Promise((r) => setTimeout(r, 50));
  const build = await new Promise((r) => {
    sw.addEventListener('message', (e) => r(e.data.build), { once: true });
    sw.controller.postMessage({ quenvar: 'build' });
  });
  return { build, waiting: registration.waiting !== null, caches: (await caches.keys()).length };
});

// The build of the page in `folder`, as its data-build attribute names it.
export const buildOf = (folder) => /data-build="([0-9a-f]{16})"/.exec(readFileSync(join(folder, 'quenvar.html'), 'utf8'))[1];

// The page's sources (src/ui/web/page).
export const SOURCE = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src', 'ui', 'web', 'page');

// The page of the build under test made again as `version`, as build-page.mjs makes a release,
// into `folder`: the page and its worker new, the manifest, the icons and robots.txt copied.
export function buildVersion(folder, version) {
  const built = dirname(settings.page);
  const kept = ['quenvar.webmanifest', 'quenvar-192.png', 'quenvar-512.png'];
  for (const f of [...kept, 'robots.txt']) cpSync(join(built, f), join(folder, f));
  execFileSync(process.execPath, [
    join(SOURCE, 'build-page.mjs'), '--module', join(built, 'quenvar_web.wasm'),
    '--template', join(SOURCE, 'quenvar.html'), '--style', join(SOURCE, 'quenvar.css'),
    '--script', join(SOURCE, 'script', 'start.js'), '--records', join(built, 'records.js'),
    '--version', version, '--out', join(folder, 'quenvar.html'),
    '--worker', join(SOURCE, 'quenvar-sw.js'), '--worker-out', join(folder, 'quenvar-sw.js'),
    '--keep', kept.map((f) => join(folder, f)).join(','),
  ], { stdio: 'pipe' });
}
