// The calculator face of the page in a real browser (Debian's chromium under Playwright), driven
// through real input: clicks, taps and key events. Its figures against the native quenvar-calc
// and quenvar-calc --exact, the hints of what the window reads, the address that holds the
// inputs, the two languages, accessibility (axe-core, tap targets, font sizes, focus rings, the
// live region), the layout from 320 pixels to a desktop, screenshots, a 10 MB paste, and the
// page as a web app that works offline when served on 127.0.0.1. Every request is intercepted,
// or answered by the test's own server on 127.0.0.1: nothing leaves the machine.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import AxeBuilder from '@axe-core/playwright';

import { launch } from '../../scripts/lib/chromium.mjs';
import { servePage } from '../../scripts/lib/serve-page.mjs';
import { DESKTOP, STATES, controller, expectedOfTriples, q, showsExpected, shown,
         checkHints, typeField as typeInto, wordsOf } from './face-page.mjs';
import { openBrowser, openPage, problems } from './pages.mjs';
import { groupedOf, moneyOf } from './money.mjs';
import { decodePng } from './png.mjs';
import { settings } from './settings.mjs';
import { makeTriples, quenvarCalc } from './triples.mjs';

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
                hasTouch: true, locale: 'zh-CN' };

let url;
const refused = [];
const browsers = [];

async function browserWith(options) {
  const browser = await openBrowser(url, options, { refused });
  browsers.push(browser);
  return browser;
}

let desktop;
before(async () => {
  url = pathToFileURL(settings.page).href;
  desktop = await browserWith(DESKTOP);
});

after(async () => {
  for (const b of browsers) await b.close();
});

const open = (browser, fragment = '', options) => openPage(browser.context, url + fragment, options);

// Replaces a field's text as a user does (face-page.mjs); a click into a field that has the
// focus would not select its text, so the focus goes to the heading first.
const typeField = (page, name, text) => typeInto(page, page.keyboard, name, text, { away: 'focused' });

// Types a triple into the three fields with Tab from one to the next, starting in the amount
// (which has the focus, or, with `back`, is reached by Shift+Tab twice from the rate): each
// field reached has all its text selected, which the keys replace.
async function typeTriple(page, triple, back) {
  if (back) {
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
  }
  for (const [k, text] of triple.entries()) {
    if (k > 0) await page.keyboard.press('Tab');
    if (text === '') await page.keyboard.press('Backspace');
    else await page.keyboard.type(text);
  }
}

test('opens on the calculator: the window\'s starting texts and their figures at once', async () => {
  const page = await open(desktop);
  const s = await shown(page);
  assert.deepEqual([s.amount, s.days, s.rate], ['10000', '7', '8']);
  assert.deepEqual([s.return, s.total, s.exact, s.note], ['15.34', '10,015.34', '15.34', null]);
  assert.deepEqual([s.readAmount, s.readDays, s.readRate], [null, null, null]);
  assert.deepEqual(s.terms, [['7', '15.34'], ['30', '65.75'], ['90', '197.26'], ['180', '394.52'], ['365', '800.00']]);
  assert.equal(await page.locator('#window-face').isVisible(), false, 'the window face waits behind its switch');
  for (const name of ['amount', 'days', 'rate']) {
    const attributes = await page.locator(q(name)).evaluate((e) => ({
      inputmode: e.inputMode, enterkeyhint: e.enterKeyHint, autocorrect: e.getAttribute('autocorrect'),
      autocapitalize: e.getAttribute('autocapitalize'), spellcheck: e.spellcheck, type: e.type,
      label: e.labels[0]?.textContent,
    }));
    assert.deepEqual(attributes, { inputmode: 'decimal', enterkeyhint: 'done', autocorrect: 'off',
                                   autocapitalize: 'off', spellcheck: false, type: 'text',
                                   label: { amount: '投资金额', days: '投资天数', rate: '年化利率' }[name] });
  }
  const units = await page.locator('.unit').allTextContents();
  assert.deepEqual(units, ['元', '天', '% 年化']);
  await page.close();
});

test('a focused field has all its text selected: the first key replaces it', async () => {
  const page = await open(desktop);
  await page.click(q('amount'), { position: { x: 30, y: 20 } });
  assert.deepEqual(await page.locator(q('amount')).evaluate((e) => [e.selectionStart, e.selectionEnd]), [0, 5]);
  await page.keyboard.type('25000');
  assert.equal(await page.inputValue(q('amount')), '25000');
  await page.keyboard.press('Tab');
  assert.deepEqual(await page.locator(q('days')).evaluate((e) => [e.selectionStart, e.selectionEnd]), [0, 1]);
  await page.keyboard.type('30');
  const s = await shown(page);
  assert.deepEqual([s.amount, s.days, s.return], ['25000', '30', '164.38']);
  await page.close();

  const phone = await browserWith(PHONE);
  const touched = await open(phone);
  await touched.tap(q('rate'));
  assert.deepEqual(await touched.locator(q('rate')).evaluate((e) => [e.selectionStart, e.selectionEnd]), [0, 1]);
  await touched.keyboard.type('3.5');
  assert.equal((await shown(touched)).return, '6.71');
  await touched.close();
});

test('the figures follow every key; Enter calculates too', async () => {
  const page = await open(desktop);
  await page.click(q('amount'));
  const typed = ['2', '25', '250', '2500', '25000', '25000.', '25000.5'];
  const expected = quenvarCalc(settings.calc, typed.map((a) => [a, '7', '8']));
  for (let i = 0; i < typed.length; ++i) {
    await page.keyboard.type(typed[i].slice(-1));
    assert.equal((await shown(page)).return, moneyOf(expected[i][1]), `after typing ${typed[i]}`);
  }
  // A text set without a key (as some autofill does) is calculated on Enter.
  await page.locator(q('days')).evaluate((e) => { e.value = '365'; });
  assert.equal((await shown(page)).return, moneyOf(expected[typed.length - 1][1]));
  await page.focus(q('days'));
  await page.keyboard.press('Enter');
  const s = await shown(page);
  assert.deepEqual([s.return, s.total], ['2,000.04', '27,000.54']);
  assert.equal(await page.textContent('#announce'), '预估收益 2,000.04 元，本息合计 27,000.54 元。',
               'Enter tells a screen reader at once');
  await page.close();
});

// field, text typed, the hint under it (null: none); the other fields keep their starting texts.
// The texts the face reads otherwise than the window (grouping, units, 万, errors) are the
// reading table's (reading.test.mjs).
const HINTS = [
  ['amount', '10000', null],
  ['amount', ' 10000 ', null],
  ['amount', '-10000', '金额是负数。'],
  ['days', '-7', '天数是负数。'],
  ['amount', '1e400', '太大：读作 1.#INF，即无穷大。'],
  ['amount', '1e-400', '太小：读作 0。'],
  ['rate', '1.234499999999996', '窗口按 1.2345 % 计算：利率的小数只取 13 位有效数字。'],
  ['rate', '1e400', '太大：读作 1.#INF，即无穷大。 它的小数写成 1.#INF，窗口读回来按 100 % 计算。'],
  ['amount', '1'.repeat(101), `有效数字超过 100 位：窗口读作 1.111111111111e+100，无法精确计算。`],
];

test('what the window reads: a hint under a field whose text reads otherwise than it looks', async () => {
  const page = await open(desktop);
  await checkHints(page, HINTS, typeField, { othersQuiet: true });
  await page.close();
});

// The texts the face reads otherwise are computed as their plain texts (the module's reading, run
// under Node, gives them); a text it does not read shows a dash.
test('1,000 random triples typed key by key give quenvar-calc\'s return and --exact\'s figure', async () => {
  const triples = makeTriples(1000, 20240616);
  const expected = await expectedOfTriples(triples);
  // Four browsers share the triples: each runs in its own processes.
  const pages = await Promise.all([0, 1, 2, 3].map(async () => open(await browserWith(DESKTOP))));
  const differences = [];
  await Promise.all(pages.map(async (page, p) => {
    await page.click(q('amount'));
    for (let i = p; i < triples.length; i += pages.length) {
      await typeTriple(page, triples[i], i !== p);
      const s = await shown(page);
      if (!showsExpected(s, triples[i], expected, i))
        differences.push({ triple: triples[i], shown: [s.return, s.exact, s.note], window: expected.window[i][1],
                           exact: expected.exact[i] });
    }
    await page.close();
  }));
  assert.deepEqual(differences.slice(0, 5), [], `${differences.length} of ${triples.length} differ`);
});

// Whole cents as text with two decimals.
const twoDecimals = (cents) => {
  const sign = cents < 0n ? '-' : '';
  const m = cents < 0n ? -cents : cents;
  return `${sign}${m / 100n}.${String(m % 100n).padStart(2, '0')}`;
};
const centsOf = (text) => {
  const [whole, fraction = ''] = text.replace(/^-/, '').split('.');
  const cents = BigInt(whole) * 100n + BigInt((fraction + '00').slice(0, 2));
  return text.startsWith('-') ? -cents : cents;
};

test('the amount plus the return, added exactly, for amounts with cents', async () => {
  let seed = 7;
  const next = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  const triples = [];
  for (let i = 0; i < 60; ++i) {
    const cents = BigInt(next(2_000_000_000)) - (i % 5 === 0 ? 1_000_000_000n : 0n);
    triples.push([twoDecimals(cents), String(1 + next(3650)), `${next(16)}.${next(100)}`]);
  }
  triples.push(['0.01', '1', '0'], ['-0.99', '365', '100'], ['99999999999999.99', '1', '0']);
  const window = quenvarCalc(settings.calc, triples);
  const page = await open(desktop);
  await page.click(q('amount'));
  for (let i = 0; i < triples.length; ++i) {
    await typeTriple(page, triples[i], i > 0);
    const s = await shown(page);
    assert.deepEqual([s.amount, s.days, s.rate], triples[i]);
    assert.equal(s.return, moneyOf(window[i][1]));
    assert.equal(s.total, groupedOf(twoDecimals(centsOf(triples[i][0]) + centsOf(window[i][1]))), triples[i].join(' '));
  }
  await page.close();
});

test('the note: where the exact return differs, by how much and why', async () => {
  const page = await open(desktop, '#a=18250&d=69&r=5.03');
  let s = await shown(page);
  assert.deepEqual([s.amount, s.days, s.rate, s.return, s.exact, s.total],
                   ['18250', '69', '5.03', '173.53', '173.54', '18,423.53']);
  assert.equal(s.note, '精确收益比窗口的数字多 0.01 元。');
  const why = page.locator(`${q('note')} details`);
  assert.equal(await why.locator('.why[lang="zh-CN"]').isVisible(), false, 'the explanation opens on demand');
  await page.click(`${q('note')} summary`);
  assert.ok((await why.locator('.why[lang="zh-CN"]').innerText()).includes('163.84'));
  assert.equal(await why.locator('.why[lang="en"]').isVisible(), false);
  // Its examples open their own calculation.
  // The link changes the fragment; the face follows on the hashchange event, a task of its own.
  await why.locator('.why[lang="zh-CN"] a').nth(2).click();
  await page.waitForFunction(() => document.querySelector('[data-field="rate"]').value === '1.234499999999996');
  s = await shown(page);
  assert.deepEqual([s.rate, s.return, s.exact], ['1.234499999999996', '12.35', '12.34']);
  assert.equal(s.note, '精确收益比窗口的数字少 0.01 元。');
  // Where the window shows no number.
  await typeField(page, 'amount', '1e308');
  await typeField(page, 'rate', '1000');
  s = await shown(page);
  assert.equal(s.return, '1.#INF');
  assert.equal(await page.textContent(q('return-words')), '超出范围：结果太大，窗口显示的是无穷大。');
  assert.equal(s.total, '无法计算');
  assert.equal(s.exact, '精确收益达到 10^300 以上，无法写出。');
  await typeField(page, 'days', '0');
  assert.equal(await page.textContent(q('return-words')), '不是数：无穷大乘以 0，窗口给不出数字。');
  assert.equal((await shown(page)).exact, '0.00');
  assert.equal((await shown(page)).note, '窗口给不出数字，精确收益是 0.00 元。');
  await page.close();
});

test('the address holds the inputs: a link reopens them, the button copies it', async () => {
  const page = await open(desktop);
  await typeField(page, 'amount', '20000');
  await page.waitForFunction(() => location.hash === '#a=20000&d=7&r=8', null, { timeout: 5000 });
  await typeField(page, 'rate', '３．５%');
  await page.keyboard.press('Enter');
  const hash = await page.evaluate(() => location.hash);
  assert.equal(hash, `#a=20000&d=7&r=${encodeURIComponent('３．５%')}`);
  await desktop.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.click('#copy-link');
  await page.waitForFunction(() => document.getElementById('copy-status').textContent !== '');
  assert.equal(await page.textContent('#copy-status'), '链接已复制。');
  const link = await page.evaluate(() => navigator.clipboard.readText());
  assert.equal(link, url + hash);
  const again = await open(desktop, hash);
  const s = await shown(again);
  assert.deepEqual([s.amount, s.days, s.rate, s.return], ['20000', '7', '３．５%', '13.42']);
  assert.equal(await again.textContent(q('plain-rate')), '读作 3.5');
  await again.close();
  // The faces' switch: the window, and back to the same inputs.
  await page.click('#face-switch');
  assert.equal(await page.evaluate(() => location.hash), '#classic');
  assert.equal(await page.locator('[data-name="编辑框1"]').inputValue(), '10000', 'the window starts as it always does');
  assert.equal(await page.textContent('#face-switch'), '计算器');
  await page.click('#face-switch');
  assert.deepEqual((await shown(page)).amount, '20000');
  await page.goBack();
  assert.equal(await page.locator('#window-face').isVisible(), true, 'back: the window face again');
  await page.close();
});

test('a fragment with markup or script in it only ever fills the fields', async () => {
  const texts = ['<img src=x onerror="window.__ran=1">', '<script>window.__ran=2</script>',
                 'javascript:window.__ran=3'];
  const fragment = `#a=${encodeURIComponent(texts[0])}&d=${encodeURIComponent(texts[1])}&r=${encodeURIComponent(texts[2])}`;
  const page = await open(desktop, fragment);
  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
  const s = await shown(page);
  assert.deepEqual([s.amount, s.days, s.rate], texts);
  assert.deepEqual(await page.evaluate(() => ['amount', 'days', 'rate'].map(
    (n) => document.querySelector(`[data-field="${n}"]`).getAttribute('aria-invalid'))), ['true', 'true', 'true']);
  assert.equal(s.return, '—');
  await page.waitForTimeout(300);
  assert.deepEqual(await page.evaluate(() => [window.__ran, document.querySelectorAll('img, script:not([id]):not([type])').length]),
                   [undefined, 1], 'nothing ran, no element was made');
  assert.deepEqual(dialogs, []);
  // The same through hashchange, and in a hint's quoted text.
  await page.evaluate((f) => { location.hash = f; }, `#a=1${encodeURIComponent(texts[0])}`);
  await page.waitForFunction(() => document.querySelector('[data-field="amount"]').value.startsWith('1<'));
  assert.equal(await page.textContent(q('error-amount')), '读不出数字：请只写一个数，例如 10000、1,000,000 或 1.5万。');
  assert.equal(await page.evaluate(() => [window.__ran, document.querySelectorAll('img').length].join()), ',0');
  await page.close();
});

test('the language: English where the browser\'s is not Chinese, a switch, and the same numbers', async () => {
  const english = await browserWith({ ...DESKTOP, locale: 'en-US' });
  const page = await open(english, '#a=1000元&d=365&r=1.234499999999996');
  const words = () => wordsOf(page);
  const numbers = () => page.evaluate(() => {
    const all = [...document.querySelectorAll('#calculator-face [data-field]')]
      .filter((e) => !e.hidden && !(e instanceof HTMLInputElement))
      .map((e) => e.textContent.match(/-?\d[\d.]*(e[+-]\d+)?|1\.#INF/g) ?? []);
    const fields = ['amount', 'days', 'rate'].map((n) => document.querySelector(`[data-field="${n}"]`).value);
    return JSON.stringify([fields, all]);
  });
  assert.deepEqual(await words(), { lang: 'en', title: 'Quenvar investment return calculator',
                                    h1: 'Investment return calculator', label: 'Amount', button: '中文' });
  assert.equal(await page.textContent(q('plain-amount')), 'Read as 1000');
  const before = await numbers();
  await page.click('#language');
  assert.deepEqual(await words(), { lang: 'zh-CN', title: 'Quenvar 投资收益计算器', h1: '投资收益计算器',
                                    label: '投资金额', button: 'English' });
  assert.equal(await numbers(), before, 'no number changes with the language');
  assert.equal(await page.textContent(q('note-text')), '精确收益比窗口的数字少 0.01 元。');
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.quenvar === 'ready');
  assert.equal((await words()).lang, 'zh-CN', 'the choice is kept');
  await page.click('#language');
  assert.equal(await page.textContent(q('note-text')), 'The exact return is 0.01 yuan less than the window\'s.');
  assert.equal(await numbers(), before);
  await page.close();
  const chinese = await open(desktop);
  assert.equal(await chinese.evaluate(() => document.documentElement.lang), 'zh-CN', 'Chinese for a Chinese browser');
  await chinese.close();
});

async function openState(browser, fragment) {
  const page = await open(browser, fragment);
  if (fragment.includes('18250')) await page.click(`${q('note')} summary`);
  await page.mouse.move(0, 0);
  return page;
}

test('axe-core finds nothing on either face, desktop and phone, light and dark', async () => {
  const found = [];
  for (const [device, options] of [['desktop', DESKTOP], ['phone', PHONE]]) {
    for (const colorScheme of ['light', 'dark']) {
      const browser = await browserWith({ ...options, colorScheme });
      for (const [state, fragment] of STATES) {
        const page = await openState(browser, fragment);
        const result = await new AxeBuilder({ page }).analyze();
        assert.ok(result.passes.length > 20, 'axe-core ran its rules');
        for (const v of result.violations)
          found.push(`${device} ${colorScheme} ${state}: ${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
        await page.close();
      }
    }
  }
  assert.deepEqual(found, []);
});

test('screenshots: both faces on a desktop and a phone, light and dark', async () => {
  for (const [device, options] of [['desktop', DESKTOP], ['phone', PHONE]]) {
    for (const colorScheme of ['light', 'dark']) {
      const browser = await browserWith({ ...options, colorScheme });
      for (const [state, fragment] of STATES) {
        const page = await openState(browser, fragment);
        const file = join(settings.out, `face-${state}-${device}-${colorScheme}.png`);
        const png = decodePng(await page.screenshot({ path: file, fullPage: true, caret: 'hide' }));
        assert.equal(png.width, options.viewport.width * (options.deviceScaleFactor ?? 1), `${file}: no sideways scrolling`);
        await page.close();
      }
    }
  }
});

test('on a phone: tap targets of 44 x 44 CSS pixels at least, text of 16 pixels at least', async () => {
  const phone = await browserWith(PHONE);
  for (const [state, fragment] of STATES.filter(([s]) => s !== 'window')) {
    const page = await openState(phone, fragment);
    const small = await page.evaluate(() => {
      const out = [];
      const visible = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
      const name = (e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''} "${(e.textContent || e.value || '').trim().slice(0, 20)}"`;
      const scope = [...document.querySelectorAll('header, #calculator-face')];
      for (const root of scope) {
        for (const e of root.querySelectorAll('a, button, input, summary, [tabindex]')) {
          if (!visible(e) || e.closest('.visually-hidden')) continue;
          const r = e.getBoundingClientRect();
          if (r.width < 44 || r.height < 44) out.push(`target ${name(e)}: ${r.width} x ${r.height}`);
        }
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
          const e = n.parentElement;
          if (!n.textContent.trim() || !visible(e) || e.closest('.visually-hidden, noscript')) continue;
          const size = parseFloat(getComputedStyle(e).fontSize);
          if (size < 16) out.push(`text ${name(e)}: ${size}px`);
        }
      }
      return out;
    });
    assert.deepEqual(small, [], state);
    await page.close();
  }
});

test('from 320 pixels wide to a desktop: no sideways scrolling, the desktop view centred', async () => {
  const page = await open(desktop, `#a=${'9'.repeat(300)}元&d=7&r=0`);
  for (const width of [320, 360, 390, 600, 768, 1024, 1280, 1920]) {
    await page.setViewportSize({ width, height: 900 });
    const m = await page.evaluate(() => {
      const r = document.getElementById('calculator-face').getBoundingClientRect();
      return { scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth,
               left: r.left, right: document.documentElement.clientWidth - r.right };
    });
    assert.ok(m.scroll <= m.client, `${width}: ${m.scroll} wide in ${m.client}`);
    if (width >= 1024) assert.ok(Math.abs(m.left - m.right) <= 1 && m.left > 16, `${width}: centred (${m.left}, ${m.right})`);
  }
  await page.close();
});

test('every control shows a focus ring, in forced colours too; links are underlined', async () => {
  for (const forcedColors of ['none', 'active']) {
    const page = await open(desktop, '#a=18250&d=69&r=5.03');
    await page.emulateMedia({ forcedColors });
    await page.click(`${q('note')} summary`);
    await page.locator('body').focus();
    const rings = new Map();
    let last = '';
    for (let i = 0; i < 120; ++i) {
      await page.keyboard.press('Tab');
      const ring = await page.evaluate(() => {
        const e = document.activeElement;
        const s = getComputedStyle(e);
        return { id: `${e.tagName.toLowerCase()}#${e.id || e.textContent.trim().slice(0, 16)}`,
                 style: s.outlineStyle, width: parseFloat(s.outlineWidth) };
      });
      if (ring.id.startsWith('body#') || ring.id === last) continue;  // a date's parts are one element
      if (rings.has(ring.id)) break;
      last = ring.id;
      rings.set(ring.id, ring);
    }
    const ids = [...rings.keys()];
    assert.ok(['a#face-switch', 'button#language', 'input#amount', 'input#days', 'input#rate', 'button#copy-link']
      .every((id) => ids.includes(id)) && ids.some((id) => id.startsWith('summary')) &&
      ids.filter((id) => id.startsWith('a#')).length === 4, `${forcedColors}: ${ids}`);
    for (const r of rings.values()) assert.ok(r.style !== 'none' && r.width >= 2, `${forcedColors}: ${r.id} ${r.style} ${r.width}`);
    const links = await page.evaluate(() => [...document.querySelectorAll('a')].filter((a) => a.getClientRects().length)
      .map((a) => getComputedStyle(a).textDecorationLine));
    assert.ok(links.length === 4 && links.every((d) => d.includes('underline')), `${forcedColors}: ${links}`);
    await page.close();
  }
});

test('for screen readers: a main landmark, a description, labelled fields, results announced', async () => {
  const page = await open(desktop);
  assert.equal(await page.getByRole('main').count(), 1);
  assert.ok((await page.locator('meta[name="description"]').getAttribute('content')).length > 20);
  assert.equal(await page.getByRole('textbox', { name: '投资金额' }).getAttribute('data-field'), 'amount');
  assert.equal(await page.getByRole('textbox', { name: '年化利率' }).getAttribute('aria-describedby'),
               'unit-rate plain-rate error-rate read-rate');
  assert.equal(await page.locator('#announce').getAttribute('aria-live'), 'polite');
  await typeField(page, 'amount', '20000');
  await page.waitForFunction(() => document.getElementById('announce').textContent !== '', null, { timeout: 5000 });
  assert.equal(await page.textContent('#announce'), '预估收益 30.68 元，本息合计 20,030.68 元。');
  await page.close();
});

test('a 10 MB paste: the page answers with the figures of its number, and no error', async () => {
  const page = await open(desktop);
  await desktop.context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const size = 10 * 1024 * 1024;
  // The text pasted (head, a character repeated, tail), the return, the amount's hint.
  const pastes = [
    [['', '0', size - 5, '20000'], '30.68', null],
    [['20000', 'x', size, ''], '30.68', '读作 20000：后面的“xxxxxxxxxxxxxxxx…”不算在内。'],
    [['', '1', size, ''], '1.#INF', '有效数字超过 100 位：窗口读作 1.#INF，无法精确计算。'],
  ];
  for (const [text, result, hint] of pastes) {
    await page.evaluate(([head, fill, n, tail]) => navigator.clipboard.writeText(head + fill.repeat(n) + tail), text);
    await typeField(page, 'amount', '0');
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Control+V');
    const length = text[0].length + text[2] + text[3].length;
    await page.waitForFunction((n) => document.querySelector('[data-field="amount"]').value.length === n, length,
                               { timeout: 60_000, polling: 200 });
    const s = await shown(page);
    assert.equal(s.return, result);
    assert.equal(s.readAmount, hint);
    await page.click('#copy-link');
    assert.equal(await page.textContent('#copy-status'), '链接已复制；投资金额太长，没有放进链接。');
    assert.ok(await page.evaluate(() => location.href.length < 4096), 'the address does not take the text');
  }
  await page.close();
});

test('served on 127.0.0.1 it is a web app: installable, and it reloads and computes offline', async () => {
  const folder = dirname(settings.page);
  const served = await servePage(folder);
  const browser = await launch(DESKTOP);
  browsers.push(browser);
  const elsewhere = [];
  browser.context.on('request', (r) => { if (!r.url().startsWith(served.url)) elsewhere.push(r.url()); });
  try {
    const manifest = JSON.parse(readFileSync(join(folder, 'quenvar.webmanifest'), 'utf8'));
    assert.deepEqual([manifest.name, manifest.short_name, manifest.display, manifest.start_url],
                     ['Quenvar 投资收益计算器', 'Quenvar', 'standalone', './quenvar.html']);
    for (const icon of manifest.icons) {
      const response = await fetch(served.url + icon.src);
      assert.equal(response.headers.get('content-type'), 'image/png');
      const png = decodePng(Buffer.from(await response.arrayBuffer()));
      assert.equal(`${png.width}x${png.height}`, icon.sizes);
    }
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
    assert.equal((await fetch(`${served.url}../../etc/passwd`)).status, 404);

    const page = await openPage(browser.context, `${served.url}quenvar.html#a=18250&d=69&r=5.03`);
    assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href),
                 `${served.url}quenvar.webmanifest`);
    assert.equal(await controller(page), `${served.url}quenvar-sw.js`);

    await served.close();
    await browser.context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.quenvar === 'ready');
    let s = await shown(page);
    assert.deepEqual([s.amount, s.return, s.exact], ['18250', '173.53', '173.54']);
    await typeField(page, 'amount', '20000');
    assert.equal((await shown(page)).return, '190.18');
    const fresh = await openPage(browser.context, `${served.url}quenvar.html#a=20000&d=7&r=8`);
    s = await shown(fresh);
    assert.equal(s.return, '30.68');
    await fresh.close();
    await page.close();
  } finally {
    await served.close();
  }
  assert.deepEqual(elsewhere, []);
});

test('nothing went wrong and nothing else was requested', () => {
  assert.deepEqual(problems, []);
  assert.deepEqual(refused, []);
});
