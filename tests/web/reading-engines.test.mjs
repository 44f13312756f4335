// How the calculator face reads what people type, its dates and its history, in one browser
// engine (QUENVAR_ENGINE; ctest runs this file for each, as web_reading_<engine>) through the
// driver layer (tests/web/driver/), with real key events: the reading table's rows typed, read
// back as the line under the field, its error state and the window's figure for the plain text.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { engineOfRun, launchBrowser } from './driver/index.mjs';
import { START, plainTriples, q, typeField as typeInto } from './face-page.mjs';
import { moneyOf } from './money.mjs';
import { settings } from './settings.mjs';
import { quenvarCalc } from './triples.mjs';

const engine = engineOfRun();
const NOT_READ = 'not read';
const EMPTY = 'empty';

// field, text typed, the plain text it is read as (null: as typed), or NOT_READ or EMPTY.
const READINGS = [
  ['amount', '1,000,000', '1000000'],
  ['amount', '1，000，000', '1000000'],
  ['amount', '10 000', '10000'],
  ['amount', '10\u00A0000', '10000'],
  ['amount', '2,500.50', '2500.50'],
  ['amount', '¥5000', '5000'],
  ['amount', '5000 元', '5000'],
  ['amount', '１２．５', '12.5'],
  ['amount', '1.5万', '15000'],
  ['amount', '2亿', '200000000'],
  ['days', '90 天', '90'],
  ['rate', '８％', '8'],
  ['amount', '-2.5e3', null],
  ['amount', '1,5', NOT_READ],
  ['amount', '1.000,50', NOT_READ],
  ['amount', 'abc', NOT_READ],
  ['amount', '', EMPTY],
];

let url;
let browser;
before(async () => {
  url = pathToFileURL(settings.page).href;
  browser = await launchBrowser(engine, { viewport: { width: 1280, height: 900 }, locale: 'zh-CN' });
});
after(async () => {
  await browser.close();
  assert.deepEqual(browser.problems, []);
});

// Replaces a field's text as a user does (face-page.mjs), with Control+A after the click: not
// every engine's driver selects the text on a click.
const typeField = (page, name, text) => typeInto(page, page, name, text, { selectAll: true, what: `${engine}: ` });

const state = (page, name) => page.evaluate((n) => {
  const el = (f) => document.querySelector(`[data-field="${f}"]`);
  return {
    invalid: el(n).getAttribute('aria-invalid'),
    plain: el(`plain-${n}`).hidden ? null : el(`plain-${n}`).textContent,
    error: el(`error-${n}`).hidden ? null : el(`error-${n}`).textContent,
    return: el('return').textContent,
  };
}, name);

test(`${engine}: each way of writing a number, typed, and the window's figure for what it is read as`, async () => {
  const triples = plainTriples(READINGS);
  const window = quenvarCalc(settings.calc, triples);
  const page = await browser.open(url);
  for (const [i, [name, text, plain]] of READINGS.entries()) {
    await typeField(page, name, text);
    const s = await state(page, name);
    const what = `${engine}: ${name} "${text}"`;
    if (plain === NOT_READ || plain === EMPTY) {
      assert.deepEqual([s.invalid, s.plain, s.return], ['true', null, '—'], what);
      assert.ok(s.error, what);
    } else {
      assert.deepEqual([s.invalid, s.error, s.plain], [null, null, plain === null ? null : `读作 ${plain}`], what);
      assert.equal(s.return, moneyOf(window[i][1]), what);
    }
    await typeField(page, name, START[name]);
  }
  await page.close();
});

// Sets a date input as its picker does: the value, then its input and change events.
const setDate = (page, name, value) => page.evaluate(([n, v]) => {
  const e = document.querySelector(`[data-field="${n}"]`);
  e.value = v;
  e.dispatchEvent(new Event('input', { bubbles: true }));
  e.dispatchEvent(new Event('change', { bubbles: true }));
}, [name, value]);

test(`${engine}: dates to days across a leap day, and days typed back to a date`, async () => {
  const page = await browser.open(url);
  await setDate(page, 'start', '2024-02-28');
  await setDate(page, 'maturity', '2024-03-01');
  assert.equal(await page.value(q('days')), '2');
  await typeField(page, 'days', '30');
  assert.equal(await page.value(q('maturity')), '2024-03-29');
  await page.close();
});

test(`${engine}: the history across a reload, and cleared`, async () => {
  const page = await browser.open(url);
  await typeField(page, 'amount', '20000');
  await page.press('Enter');
  const items = () => page.evaluate(() => [...document.querySelectorAll('[data-field="history"] li')].map((li) => li.textContent));
  assert.deepEqual(await items(), ['20000 元 · 7 天 · 8 % → 30.68']);
  await page.reload();
  assert.deepEqual(await items(), ['20000 元 · 7 天 · 8 % → 30.68']);
  await page.click('[data-action="clear-history"]');
  assert.deepEqual(await items(), []);
  await page.reload();
  assert.deepEqual(await items(), []);
  await page.close();
});
