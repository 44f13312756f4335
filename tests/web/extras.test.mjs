// What people do with a return, in a real browser (Debian's chromium under Playwright) with real
// key events: dates to days and back, the history across a reload, a phone with its keyboard
// open, reset, the address that keeps every field that fits, print and share.
import assert from 'node:assert/strict';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { DESKTOP, q, typeField as typeInto } from './face-page.mjs';
import { openBrowser, openPage, problems } from './pages.mjs';
import { settings } from './settings.mjs';

let url;
const browsers = [];

async function browserWith(options) {
  const browser = await openBrowser(url, options);
  browsers.push(browser);
  return browser;
}

before(() => { url = pathToFileURL(settings.page).href; });
after(async () => {
  for (const b of browsers) await b.close();
  assert.deepEqual(problems, []);
});

// Replaces a field's text as a user does (face-page.mjs), without checking what it holds.
const typeField = (page, name, text) => typeInto(page, page.keyboard, name, text, { check: false });

const figure = (page, name) => page.textContent(q(name));

// start, maturity, the days between them: across month ends, leap days and a year end.
const SPANS = [
  ['2024-01-25', '2024-03-01', '36'],
  ['2024-02-28', '2024-03-01', '2'],
  ['2023-02-28', '2023-03-01', '1'],
  ['2024-01-31', '2024-02-29', '29'],
  ['2023-12-31', '2024-12-31', '366'],
  ['2024-03-01', '2024-03-01', '0'],
];

test('dates: both set give the days between them; days typed move the maturity date', async () => {
  const page = await openPage((await browserWith(DESKTOP)).context, url);
  assert.match(await page.textContent('.day-count'), /按实际天数/);
  for (const [start, maturity, days] of SPANS) {
    await page.fill(q('start'), start);
    await page.fill(q('maturity'), maturity);
    assert.equal(await page.inputValue(q('days')), days, `${start} to ${maturity}`);
    const window = await page.evaluate(() => document.querySelector('[data-field="return"]').textContent);
    // The figure is the module's for those days, as if they were typed.
    const typed = await openPage(page.context(), `${url}#a=10000&d=${days}&r=8`);
    assert.equal(window, await figure(typed, 'return'), `${days} days`);
    await typed.close();
  }
  // Days typed key by key: the maturity date follows the start date by as many, across the end
  // of February in a leap year and back.
  await page.fill(q('start'), '2024-02-10');
  for (const [days, maturity] of [['19', '2024-02-29'], ['20', '2024-03-01'], ['7天', '2024-02-17'], ['366', '2025-02-10']]) {
    await typeField(page, 'days', days);
    assert.equal(await page.inputValue(q('maturity')), maturity, `${days} days`);
  }
  // A days text that is no whole number leaves the dates as they are.
  await typeField(page, 'days', '.5');
  assert.equal(await page.inputValue(q('maturity')), '2025-02-10');
  await page.close();
});

const historyShown = (page) => page.evaluate(() => ({
  items: [...document.querySelectorAll('[data-field="history"] li')].map((li) => li.textContent),
  empty: !document.querySelector('[data-field="history-empty"]').hidden,
  clear: !document.querySelector('[data-action="clear-history"]').hidden,
}));

test('history: the last calculations kept across a reload, each reopening its inputs, and cleared', async () => {
  const browser = await browserWith(DESKTOP);
  const page = await openPage(browser.context, url);
  assert.deepEqual(await historyShown(page), { items: [], empty: true, clear: false });
  for (const [amount, days] of [['20000', '30'], ['1,000,000', '90'], ['abc', '7'], ['5万', '365']]) {
    await typeField(page, 'amount', amount);
    await typeField(page, 'days', days);
    await page.keyboard.press('Enter');
  }
  // Each Enter keeps what stands; typing on, no pause, keeps nothing in between.
  const kept = ['5万 元 · 365 天 · 8 % → 4,000.00', '1,000,000 元 · 90 天 · 8 % → 19,726.03',
                '20000 元 · 30 天 · 8 % → 131.51'];
  assert.deepEqual((await historyShown(page)).items, kept, 'newest first; a field not read is not kept');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.quenvar === 'ready');
  assert.deepEqual(await historyShown(page), { items: kept, empty: false, clear: true }, 'kept across a reload');
  await page.click('[data-field="history"] li:nth-child(2) button');
  assert.deepEqual(await page.evaluate(() => ['amount', 'days', 'rate'].map((n) => document.querySelector(`[data-field="${n}"]`).value)),
                   ['1,000,000', '90', '8']);
  assert.equal(await figure(page, 'return'), '19,726.03');
  assert.equal(await page.evaluate(() => location.hash), `#a=${encodeURIComponent('1,000,000').replace(/%2C/g, '%2C')}&d=90&r=8`);
  // Twenty at most.
  for (let i = 1; i <= 22; ++i) {
    await typeField(page, 'days', String(i));
    await page.keyboard.press('Enter');
  }
  const many = (await historyShown(page)).items;
  assert.equal(many.length, 20);
  assert.equal(many[0], '1,000,000 元 · 22 天 · 8 % → 4,821.92');
  await page.click('[data-action="clear-history"]');
  assert.deepEqual(await historyShown(page), { items: [], empty: true, clear: false });
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.quenvar === 'ready');
  assert.deepEqual(await historyShown(page), { items: [], empty: true, clear: false }, 'cleared for good');
  assert.equal(await page.evaluate(() => localStorage.getItem('quenvar-history')), null);
  await page.close();
});

test('a phone with its keyboard open (360 x 400): the return stays in view; Enter closes the keyboard', async () => {
  const phone = await browserWith({ viewport: { width: 360, height: 400 }, deviceScaleFactor: 2, isMobile: true,
                                    hasTouch: true, locale: 'zh-CN' });
  const page = await openPage(phone.context, url);
  const inView = (selector) => page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight;
  }, selector);
  for (const name of ['amount', 'days', 'rate']) {
    await page.tap(q(name));
    assert.ok(await inView(q(name)), `${name} in view`);
    assert.ok(await inView(q('sticky')), `${name}: the return's line in view`);
  }
  await page.keyboard.type('3.5');
  assert.equal(await page.textContent(q('sticky')), '收益 6.71　合计 10,006.71');
  await page.evaluate(() => scrollTo(0, document.querySelector('[data-field="rate"]').getBoundingClientRect().top + scrollY - 120));
  assert.ok(await inView(q('sticky')), 'still in view, scrolled');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement === document.body), true, 'the field let go: the keyboard closes');
  assert.ok(await inView('#results-title'), 'the results in view');
  assert.equal(await page.locator(q('sticky')).isVisible(), false, 'the line goes with the focus');
  await page.close();
});

test('English from 360 pixels: labels and term names on one line', async () => {
  const browser = await browserWith({ viewport: { width: 360, height: 740 }, locale: 'en-US' });
  const page = await openPage(browser.context, `${url}#a=18250&d=69&r=5.03`);
  const broken = await page.evaluate(() => [...document.querySelectorAll('.result dt, [data-field="terms"] tbody th, .field label')]
    .filter((e) => e.getClientRects().length > 0)
    .filter((e) => {
      const range = document.createRange();
      range.selectNodeContents(e);
      const lines = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
      return lines.size > 1 || e.scrollWidth > e.clientWidth + 1;
    }).map((e) => e.textContent));
  assert.deepEqual(broken, []);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), 'no sideways scrolling');
  await page.close();
});

test('the address keeps every field that fits, and says which is left out', async () => {
  const browser = await browserWith(DESKTOP);
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await openPage(browser.context, url);
  await typeField(page, 'amount', '20000');
  await page.click(q('rate'));
  await page.keyboard.type('3');
  await page.keyboard.insertText(' '.repeat(2100));
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => location.hash), '#a=20000&d=7');
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('copy-status').textContent !== '');
  assert.equal(await page.textContent('#copy-status'), '链接已复制；年化利率太长，没有放进链接。');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), `${url}#a=20000&d=7`);
  const again = await openPage(browser.context, `${url}#a=20000&d=7`);
  assert.deepEqual(await again.evaluate(() => ['amount', 'days', 'rate'].map((n) => document.querySelector(`[data-field="${n}"]`).value)),
                   ['20000', '7', '8'], 'the fields that fit come back');
  await again.close();
  // Each field too long: the page's own address alone.
  await page.evaluate(() => { location.hash = ''; });
  for (const name of ['amount', 'days']) {
    await page.click(q(name));
    await page.keyboard.insertText('9'.repeat(2100));
  }
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => location.href), url);
  await page.close();
});

test('reset, print and share', async () => {
  const browser = await browserWith(DESKTOP);
  const page = await openPage(browser.context, `${url}#a=5&d=5&r=5`, {
    init: 'navigator.share = (data) => { window.__shared = data; return Promise.resolve(); };',
  });
  await page.fill(q('start'), '2024-01-01');
  await page.click('[data-action="reset"]');
  assert.deepEqual(await page.evaluate(() => ['amount', 'days', 'rate', 'start'].map((n) => document.querySelector(`[data-field="${n}"]`).value)),
                   ['10000', '7', '8', '']);
  assert.equal(await figure(page, 'return'), '15.34');
  assert.equal(await page.evaluate(() => location.hash), '#a=10000&d=7&r=8');
  // Share, where the browser has a share sheet.
  await page.click('[data-action="share"]');
  assert.deepEqual(await page.evaluate(() => window.__shared), { title: 'Quenvar 投资收益计算', url: `${url}#a=10000&d=7&r=8` });
  // On paper: the inputs and the results, without the switches and the controls.
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => Object.fromEntries(
    ['.bar', '.share', '.history', '[data-action="reset"]', '.inputs', '.results', '.terms']
      .map((s) => [s, document.querySelector(s).getClientRects().length > 0])));
  assert.deepEqual(printed, { '.bar': false, '.share': false, '.history': false, '[data-action="reset"]': false,
                              '.inputs': true, '.results': true, '.terms': true });
  const pdf = await page.pdf({ format: 'A4' });
  const pages = (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length;
  assert.equal(pages, 1, 'the inputs and the results on one page');
  await page.close();
  // No share sheet: no share button.
  const plain = await openPage(browser.context, url, { init: 'delete Navigator.prototype.share;' });
  assert.equal(await plain.locator('[data-action="share"]').isVisible(), false);
  await plain.close();
});
