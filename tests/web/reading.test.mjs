// How the calculator face reads what people type, in a real browser (Debian's chromium under
// Playwright) with real key events: each row of the reading table typed into its field, the
// line under it that says what it was read as, the field's error state, and the figure, which
// is the window's (the native quenvar-calc) for the plain text, written as money.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import AxeBuilder from '@axe-core/playwright';

import { START, plainTriples, q, typeField as typeInto } from './face-page.mjs';
import { moneyOf } from './money.mjs';
import { openBrowser, openPage, problems } from './pages.mjs';
import { settings } from './settings.mjs';
import { quenvarCalc } from './triples.mjs';

const READ = 'read';
const NOT_READ = 'not read';
const EMPTY = 'empty';

// field, text typed, how it is read: the plain text it is read as (null: as typed), or NOT_READ
// or EMPTY.
const READINGS = [
  ['amount', ' 10000 ', null],
  ['amount', '１２．５', '12.5'],
  ['amount', '－３', '-3'],
  ['amount', '1,000,000', '1000000'],
  ['amount', '1，000，000', '1000000'],
  ['amount', '10 000', '10000'],
  ['amount', '10\u00A0000', '10000'],
  ['amount', '10\u2009000', '10000'],
  ['amount', '1\'000', '1000'],
  ['amount', '2,500.50', '2500.50'],
  ['amount', '1,5', NOT_READ],
  ['amount', '1.000,50', NOT_READ],
  ['amount', '1,0000', NOT_READ],
  ['amount', '10 5', NOT_READ],
  ['amount', '¥5000', '5000'],
  ['amount', '5000 元', '5000'],
  ['amount', 'RMB 5,000', '5000'],
  ['amount', '-¥5000', '-5000'],
  ['days', '7天', '7'],
  ['days', '90 天', '90'],
  ['rate', '8%', '8'],
  ['rate', '８％', '8'],
  ['rate', '3.5 %', '3.5'],
  ['amount', '5万', '50000'],
  ['amount', '1.5万', '15000'],
  ['amount', '2亿', '200000000'],
  ['amount', '0.5万元', '5000'],
  ['amount', '1e3万', NOT_READ],
  ['amount', '-2.5e3', null],
  ['amount', '+.5', null],
  ['amount', '5.', null],
  ['amount', 'abc', NOT_READ],
  ['amount', '12abc', NOT_READ],
  ['amount', '5000 7', NOT_READ],
  ['amount', '1.2.3', NOT_READ],
  ['amount', '1e', NOT_READ],
  ['amount', '$5000', NOT_READ],
  ['amount', '5000天', NOT_READ],
  ['amount', '', EMPTY],
  ['days', '   ', EMPTY],
];

let url;
let browser;
before(async () => {
  url = pathToFileURL(settings.page).href;
  browser = await openBrowser(url, { viewport: { width: 1280, height: 900 }, locale: 'zh-CN' });
});
after(async () => { await browser.close(); });

// Replaces a field's text as a user does (face-page.mjs).
const typeField = (page, name, text) => typeInto(page, page.keyboard, name, text);

const state = (page, name) => page.evaluate((n) => {
  const el = (f) => document.querySelector(`[data-field="${f}"]`);
  const visible = (f) => (el(f).hidden ? null : el(f).textContent);
  const box = el(n);
  return {
    invalid: box.getAttribute('aria-invalid'), describedBy: box.getAttribute('aria-describedby').split(' '),
    plain: visible(`plain-${n}`), error: visible(`error-${n}`), errorId: el(`error-${n}`).id,
    colour: getComputedStyle(box).borderTopColor, width: getComputedStyle(box).borderTopWidth,
    return: el('return').textContent, total: el('total').textContent, exact: el('exact').textContent,
    unit: !el('return').nextElementSibling.hidden,
    terms: [...el('terms').querySelectorAll('tbody td')].map((c) => c.textContent),
  };
}, name);

test('each way of writing a number, typed: what it is read as, and the window\'s figure for it', async () => {
  const triples = plainTriples(READINGS);
  const window = quenvarCalc(settings.calc, triples);
  const page = await openPage(browser.context, url);
  const plainState = await state(page, 'amount');
  for (const [i, [name, text, plain]] of READINGS.entries()) {
    await typeField(page, name, text);
    const s = await state(page, name);
    const what = `${name} "${text}"`;
    if (plain === NOT_READ || plain === EMPTY) {
      assert.equal(s.invalid, 'true', what);
      assert.ok(s.describedBy.includes(s.errorId), `${what}: the message is tied to the field`);
      assert.equal(s.error, plain === EMPTY ? '请填写。' : '读不出数字：请只写一个数，例如 10000、1,000,000 或 1.5万。', what);
      assert.notEqual(s.colour, plainState.colour, `${what}: the field looks wrong`);
      assert.deepEqual([s.return, s.total, s.exact, s.unit], ['—', '—', '—', false], `${what}: a dash, not 0`);
      assert.ok(s.terms.every((c) => c === '—'), `${what}: no term's figure`);
      await page.keyboard.press('Enter');
      const field = { amount: '投资金额', days: '投资天数', rate: '年化利率' }[name];
      assert.equal(await page.textContent('#announce'),
                   `${field}${plain === EMPTY ? '没有填写' : '读不出数字'}，没有结果。`, `${what}: the announcement says which`);
    } else {
      assert.equal(s.invalid, null, what);
      assert.equal(s.error, null, what);
      assert.equal(s.plain, plain === null ? null : `读作 ${plain}`, what);
      assert.equal(s.return, moneyOf(window[i][1]), `${what}: the window's return for ${triples[i].join(' ')}`);
    }
    await typeField(page, name, START[name]);
  }
  assert.deepEqual(await state(page, 'amount'), plainState, 'the starting texts again: nothing of the errors stays');
  await page.close();
  assert.deepEqual(problems, []);
});

test('every money figure in two decimals with groups, right-aligned in tabular figures', async () => {
  const page = await openPage(browser.context, `${url}#a=1000000&d=365&r=8`);
  const s = await state(page, 'amount');
  assert.deepEqual([s.return, s.total], ['80,000.00', '1,080,000.00']);
  assert.deepEqual(s.terms, ['1,534.25', '1,001,534.25', '6,575.34', '1,006,575.34', '19,726.03', '1,019,726.03',
                             '39,452.05', '1,039,452.05', '80,000.00', '1,080,000.00']);
  const styles = await page.evaluate(() => [...document.querySelectorAll('[data-field="terms"] td, [data-field="return"], [data-field="total"]')]
    .map((e) => [getComputedStyle(e).fontVariantNumeric, getComputedStyle(e.closest('td, dd')).textAlign]));
  for (const [numeric, align] of styles) assert.deepEqual([numeric, align], ['tabular-nums', 'right']);
  // A return of 10^11 or more: the window's own text, and why.
  await typeField(page, 'amount', '1e14');
  const large = await state(page, 'amount');
  assert.equal(large.return, window14());
  assert.equal(await page.textContent(q('return-words')), '收益太大：窗口只写 13 位有效数字，到不了分，这里照窗口原样显示。');
  await page.close();
});

const window14 = () => quenvarCalc(settings.calc, [['1e14', '365', '8']])[0][1];

test('the window\'s no-number: shown as it is, with no 元 after it in text or announcement', async () => {
  const page = await openPage(browser.context, `${url}#a=1e308&d=7&r=1000`);
  await page.click(q('rate'));
  await page.keyboard.press('Enter');
  const s = await state(page, 'rate');
  assert.equal(s.return, '1.#INF');
  assert.equal(s.unit, false);
  const said = await page.textContent('#announce');
  assert.doesNotMatch(said, /#INF 元|无法计算 元|#IND 元/);
  assert.equal(said.split(' ')[0], '预估收益：超出范围：结果太大，窗口显示的是无穷大。本息合计无法计算。');
  await page.close();
});

test('axe-core finds nothing on a face with errors, hints and the difference open', async () => {
  const views = [['light', { width: 1280, height: 900 }], ['dark', { width: 1280, height: 900 }],
                 ['light', { width: 360, height: 740 }], ['dark', { width: 360, height: 740 }]];
  for (const [scheme, viewport] of views) {
    const b = await openBrowser(url, { viewport, colorScheme: scheme, locale: 'zh-CN' });
    const page = await openPage(b.context, `${url}#a=18250&d=69&r=5.03`);
    await page.click(`${q('note')} summary`);
    await typeField(page, 'days', 'abc');
    await typeField(page, 'rate', '1,000%');
    const results = await new AxeBuilder({ page }).analyze();
    assert.deepEqual(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [],
                     `${scheme} ${viewport.width}`);
    await b.close();
  }
});
