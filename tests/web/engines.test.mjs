// The page in one browser engine, named by QUENVAR_ENGINE (chromium, webkit or firefox; ctest
// runs this file once for each, as web_engine_<engine>), through the driver layer
// (tests/web/driver/): both faces, driven with real key events, clicks and taps. The figures
// of a few hundred random triples against the native quenvar-calc and --exact, the window face
// calculating, the hints and errors, the fragment, the language switch, keyboard-only use, the
// page as a web app served on 127.0.0.1 (offline, a new build replacing the old), axe-core, and
// screenshots at phone and desktop sizes in build/web/tests/web/out/<engine>/. A test that needs
// what an engine lacks is skipped with the reason (driver/index.mjs, `lacks`).
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { servePage } from '../../scripts/lib/serve-page.mjs';
import { EARNINGS, TAB_ORDER } from './cases.mjs';
import { engineOfRun, lacks, launchBrowser } from './driver/index.mjs';
import { DESKTOP, START, STATES, buildOf, buildVersion, controller, expectedOfTriples, q, showsExpected, shown,
         checkHints, typeField as typeInto, wordsOf, workerState } from './face-page.mjs';
import { decodePng } from './png.mjs';
import { settings } from './settings.mjs';
import { makeTriples, quenvarCalc } from './triples.mjs';

const engine = engineOfRun();
const w = (name) => `[data-name="${name}"]`;
const PHONE = { viewport: { width: 390, height: 844 }, scale: lacks(engine, 'scale') ? 1 : 3,
                touch: !lacks(engine, 'touch'), locale: 'zh-CN' };
// How many random triples each face is typed with (the calculator face's full thousand runs in
// chromium, web_face_tests).
const TRIPLES = Number(process.env.QUENVAR_ENGINE_TRIPLES || 300);
const WINDOW_TRIPLES = Math.ceil(TRIPLES / 3);

let url;
const browsers = [];
const problems = [];
const refused = [];

async function browserWith(options) {
  const browser = await launchBrowser(engine, options);
  browsers.push(browser);
  return browser;
}

async function closeBrowser(browser) {
  await browser.close();
  problems.push(...browser.problems);
  refused.push(...browser.refused);
  browsers.splice(browsers.indexOf(browser), 1);
}

let desktop;
before(async () => {
  url = pathToFileURL(settings.page).href;
  desktop = await browserWith(DESKTOP);
});

after(async () => {
  for (const b of [...browsers]) await closeBrowser(b);
});

// The window face's texts by control name.
const texts = (page) => page.evaluate(() => Object.fromEntries(
  [...document.querySelectorAll('[data-name]')].map((e) => [e.dataset.name, e instanceof HTMLInputElement ? e.value : e.textContent])));

// Replaces a calculator field's text as a user does (face-page.mjs); a click into a field that
// has the focus would not select its text, so the focus goes to the heading first.
const typeField = (page, name, text) => typeInto(page, page, name, text, { away: 'focused' });

// Types a triple into the three fields: a click into the amount, Tab to the days, a click into
// the rate (the dates between them take several Tab stops, which differ by engine). A field
// reached so has all its text selected, which the keys replace.
async function typeTriple(page, triple) {
  for (const [k, text] of triple.entries()) {
    if (k === 1) await page.press('Tab');
    else await page.click(q(['amount', 'days', 'rate'][k]));
    if (text === '') await page.press('Backspace');
    else await page.type(text);
  }
}

// Replaces a window box's text: a click into it, Ctrl+A, Backspace, then the keys.
async function typeBox(page, name, text) {
  await page.click(w(name));
  await page.press('Control+A');
  await page.press('Backspace');
  if (text) await page.type(text);
}

test('the calculator face opens on the window\'s starting texts and their figures', async () => {
  const page = await desktop.open(url);
  const s = await shown(page);
  assert.deepEqual([s.amount, s.days, s.rate], ['10000', '7', '8']);
  assert.deepEqual([s.return, s.total, s.exact, s.note], ['15.34', '10,015.34', '15.34', null]);
  assert.deepEqual([s.readAmount, s.readDays, s.readRate], [null, null, null]);
  assert.equal(await page.visible('#window-face'), false, 'the window face waits behind its switch');
  for (const name of ['amount', 'days', 'rate']) {
    assert.deepEqual(await page.evaluate((f) => {
      const e = document.querySelector(`[data-field="${f}"]`);
      // The attributes as written: WebKitGTK reflects no enterKeyHint property (a phone's
      // WebKit reads the attribute).
      return [e.getAttribute('inputmode'), e.getAttribute('enterkeyhint'), e.type, e.labels[0]?.textContent];
    }, name), ['decimal', 'done', 'text', { amount: '投资金额', days: '投资天数', rate: '年化利率' }[name]]);
  }
  await page.close();
});

test(`${TRIPLES} random triples typed key by key give quenvar-calc's return and --exact's figure`, async () => {
  const triples = makeTriples(TRIPLES, 20240617);
  const expected = await expectedOfTriples(triples);
  const page = await desktop.open(url);
  const differences = [];
  for (let i = 0; i < triples.length; ++i) {
    await typeTriple(page, triples[i]);
    const s = await shown(page);
    if (!showsExpected(s, triples[i], expected, i))
      differences.push({ triple: triples[i], shown: [s.amount, s.days, s.rate, s.return, s.exact, s.note],
                         window: expected.window[i][1], exact: expected.exact[i] });
  }
  await page.close();
  assert.deepEqual(differences.slice(0, 5), [], `${differences.length} of ${triples.length} differ`);
});

test('the window face at #classic: the edge cases and random triples typed key by key, then 计算', async () => {
  const page = await desktop.open(`${url}#classic`);
  assert.equal(await page.visible('#calculator-face'), false);
  assert.equal(await page.focused(), '编辑框1', 'the focus starts in 编辑框1');
  await page.click(w('按钮1'));
  let t = await texts(page);
  assert.deepEqual([t['编辑框4'], t['编辑框5']], ['0.08', '15.34']);
  const random = makeTriples(WINDOW_TRIPLES, 20240618);
  const expected = quenvarCalc(settings.calc, random);
  const cases = [...EARNINGS.slice(1).map(([a, d, r, f, result, what]) => [[a, d, r], [f, result], what]),
                 ...random.map((triple, i) => [triple, expected[i], triple.join(' | ')])];
  const differences = [];
  for (const [triple, want, what] of cases) {
    await typeBox(page, '编辑框1', triple[0]);
    await typeBox(page, '编辑框2', triple[1]);
    await typeBox(page, '编辑框3', triple[2]);
    await page.click(w('按钮1'));
    t = await texts(page);
    const got = [t['编辑框1'], t['编辑框2'], t['编辑框3'], t['编辑框4'], t['编辑框5']];
    if (JSON.stringify(got) !== JSON.stringify([...triple, ...want])) differences.push({ what, got, want });
  }
  await page.close();
  assert.deepEqual(differences.slice(0, 5), [], `${differences.length} of ${cases.length} differ`);
});

// field, text typed, the hint under it (null: none); the other fields keep their starting texts.
const HINTS = [
  ['amount', '１００００', null],
  ['amount', '-10000', '金额是负数。'],
  ['days', '-7', '天数是负数。'],
  ['amount', '1e400', '太大：读作 1.#INF，即无穷大。'],
  ['amount', '1e-400', '太小：读作 0。'],
  ['rate', '1.234499999999996', '窗口按 1.2345 % 计算：利率的小数只取 13 位有效数字。'],
];

// field, text typed, what it is read as (null: no line), the error under it (null: none), the
// return shown.
const READINGS = [
  ['amount', '10,000', '读作 10000', null, '15.34'],
  ['amount', '1万', '读作 10000', null, '15.34'],
  ['rate', '8%', '读作 8', null, '15.34'],
  ['amount', 'abc', null, '读不出数字：请只写一个数，例如 10000、1,000,000 或 1.5万。', '—'],
];

test('the calculator face\'s hints and errors: what the window reads, under the field', async () => {
  const page = await desktop.open(url);
  await checkHints(page, HINTS, typeField);
  for (const [name, text, plain, error, result] of READINGS) {
    await typeField(page, name, text);
    const seen = await page.evaluate((n) => {
      const visible = (id) => { const e = document.getElementById(id); return e.hidden ? null : e.textContent; };
      return [visible(`plain-${n}`), visible(`error-${n}`), document.querySelector(`[data-field="${n}"]`).getAttribute('aria-invalid')];
    }, name);
    assert.deepEqual(seen.slice(0, 2), [plain, error], `${name} "${text}"`);
    assert.equal(seen[2] === 'true', error !== null, `${name} "${text}": marked invalid only with an error`);
    assert.equal((await shown(page)).return, result, `${name} "${text}"`);
    await typeField(page, name, START[name]);
  }
  // Where the window shows no number.
  await typeField(page, 'amount', '1e308');
  await typeField(page, 'rate', '1000');
  const s = await shown(page);
  assert.deepEqual([s.return, s.total, s.exact], ['1.#INF', '无法计算', '精确收益达到 10^300 以上，无法写出。']);
  assert.equal(await page.text(q('return-words')), '超出范围：结果太大，窗口显示的是无穷大。');
  await page.close();
});

test('the fragment fills the fields, markup in it only ever as text; the address follows the fields', async () => {
  let page = await desktop.open(`${url}#a=18250&d=69&r=5.03`);
  let s = await shown(page);
  assert.deepEqual([s.amount, s.days, s.rate, s.return, s.exact], ['18250', '69', '5.03', '173.53', '173.54']);
  assert.equal(s.note, '精确收益比窗口的数字多 0.01 元。');
  await typeField(page, 'amount', '20000');
  await page.waitFor(() => location.hash === '#a=20000&d=69&r=5.03');
  await page.close();

  const markup = ['<img src=x onerror="window.__ran=1">', '<script>window.__ran=2</script>', 'javascript:window.__ran=3'];
  page = await desktop.open(`${url}#a=${encodeURIComponent(markup[0])}&d=${encodeURIComponent(markup[1])}&r=${encodeURIComponent(markup[2])}`);
  s = await shown(page);
  assert.deepEqual([s.amount, s.days, s.rate, s.return], [...markup, '—']);
  assert.deepEqual(await page.evaluate(() => ['amount', 'days', 'rate'].map(
    (n) => document.querySelector(`[data-field="${n}"]`).getAttribute('aria-invalid'))), ['true', 'true', 'true']);
  await page.evaluate((f) => { location.hash = f; }, `#a=1${encodeURIComponent(markup[0])}`);
  await page.waitFor(() => document.querySelector('[data-field="amount"]').value.startsWith('1<'));
  assert.equal(await page.text(q('error-amount')), '读不出数字：请只写一个数，例如 10000、1,000,000 或 1.5万。');
  await new Promise((r) => setTimeout(r, 300));
  assert.deepEqual(await page.evaluate(() => [window.__ran ?? null, document.querySelectorAll('img').length]), [null, 0],
                   'nothing ran, no element was made');
  await page.close();
});

test('the language: English where the browser\'s is not Chinese, the switch, the choice kept', async () => {
  const english = await browserWith({ ...DESKTOP, locale: 'en-US' });
  const page = await english.open(`${url}#a=1000元&d=365&r=1.234499999999996`);
  const words = () => wordsOf(page);
  assert.deepEqual(await words(), { lang: 'en', title: 'Quenvar investment return calculator',
                                    h1: 'Investment return calculator', label: 'Amount', button: '中文' });
  assert.equal(await page.text(q('plain-amount')), 'Read as 1000');
  const numbers = await page.evaluate(() => JSON.stringify(['return', 'total', 'exact'].map(
    (n) => document.querySelector(`[data-field="${n}"]`).textContent)));
  await page.click('#language');
  assert.deepEqual(await words(), { lang: 'zh-CN', title: 'Quenvar 投资收益计算器', h1: '投资收益计算器',
                                    label: '投资金额', button: 'English' });
  assert.equal(await page.text(q('note-text')), '精确收益比窗口的数字少 0.01 元。');
  assert.equal(await page.evaluate(() => JSON.stringify(['return', 'total', 'exact'].map(
    (n) => document.querySelector(`[data-field="${n}"]`).textContent))), numbers, 'no number changes with the language');
  await page.reload();
  assert.equal((await words()).lang, 'zh-CN', 'the choice is kept');
  await page.close();
  await closeBrowser(english);
  const chinese = await desktop.open(url);
  assert.equal(await chinese.evaluate(() => document.documentElement.lang), 'zh-CN', 'Chinese for a Chinese browser');
  await chinese.close();
});

test('keyboard only: through the calculator face, to the window face and back, calculating there', async () => {
  const page = await desktop.open(url);
  await page.focus('body');
  const order = [];
  for (let i = 0; i < 40 && !order.includes('copy-link'); ++i) {
    await page.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName.toLowerCase()));
  }
  assert.deepEqual(order.filter((id) => ['face-switch', 'language', 'amount', 'days', 'rate', 'copy-link'].includes(id)),
                   ['face-switch', 'language', 'amount', 'days', 'rate', 'copy-link'], `the Tab order: ${order}`);
  // Into the amount by Shift+Tab, typed; Enter calculates.
  while (await page.focused() !== 'amount') await page.press('Shift+Tab');
  await page.type('20000');
  await page.press('Enter');
  assert.equal((await shown(page)).return, '30.68');
  // Enter on the faces' switch: the window face, its first box focused.
  while (await page.focused() !== '#face-switch') await page.press('Shift+Tab');
  await page.press('Enter');
  await page.waitFor(() => location.hash === '#classic' && !document.getElementById('window-face').hidden);
  await page.waitFor(() => document.activeElement?.dataset.name === '编辑框1');
  // Along the window's tab order, typing, and Space on 计算.
  const forward = [];
  for (let i = 0; i < TAB_ORDER.length; ++i) {
    forward.push(await page.focused());
    if (i < 3) {
      await page.press('Control+A');
      await page.type(['36500', '1', '1.005'][i]);
    }
    if (TAB_ORDER[i] === '按钮1') await page.press('Space');
    if (i < TAB_ORDER.length - 1) await page.press('Tab');
  }
  assert.deepEqual(forward, TAB_ORDER);
  const t = await texts(page);
  assert.deepEqual([t['编辑框4'], t['编辑框5']], ['0.01005', '1.01']);
  await page.close();
});

// The window face hands the keyboard back to the page: Tab from its last stop leaves it (past
// the page's end), Shift+Tab from its first reaches the language switch, F6 from any box the
// faces' switch.
test('keyboard only: leaving the window face by Tab, Shift+Tab or F6', async () => {
  const page = await desktop.open(`${url}#classic`);
  const from = async (name, key) => {
    await page.focus(w(name));
    await page.press(key);
    return page.evaluate(() => {
      const e = document.activeElement;
      return e?.closest('#quenvar-client') ? `in the window: ${e.dataset.name}` : e?.id ? `#${e.id}` : 'outside the window';
    });
  };
  for (const name of ['编辑框2', '编辑框4', '编辑框5']) assert.equal(await from(name, 'F6'), '#face-switch', `F6 in ${name}`);
  // From the switches Tab comes back into the window at its first stop (where the page puts
  // the focus once the browser's Tab has reached the window's last box focused).
  await page.press('Tab');
  await page.press('Tab');
  await page.waitFor((name) => document.activeElement?.dataset.name === name, TAB_ORDER[0], { timeout: 2000 })
    .catch(() => {});
  assert.equal(await page.focused(), TAB_ORDER[0], 'Tab into the window from before it');
  assert.equal(await from(TAB_ORDER[0], 'Shift+Tab'), '#language', `Shift+Tab from ${TAB_ORDER[0]}`);
  // Last, as it takes the focus out of the page: past the page's end, the browser's own
  // controls, or (WebKit, whose window's toolbar takes no Tab) round to the page's first control.
  const last = TAB_ORDER[TAB_ORDER.length - 1];
  assert.ok(['outside the window', '#face-switch'].includes(await from(last, 'Tab')), `Tab from ${last} leaves the window`);
  await page.close();
});

test('on a phone: a tap into a field selects its text, the keys replace it', {
  skip: lacks(engine, 'touch'),
}, async () => {
  const phone = await browserWith(PHONE);
  const page = await phone.open(url);
  await page.tap(q('rate'));
  assert.deepEqual(await page.evaluate(() => { const e = document.activeElement; return [e.id, e.selectionStart, e.selectionEnd]; }),
                   ['rate', 0, 1]);
  await page.type('3.5');
  assert.equal((await shown(page)).return, '6.71');
  await page.close();
  await closeBrowser(phone);
});

test('every control reached by Tab shows a focus ring of 2 pixels or more; links are underlined', async () => {
  const page = await desktop.open(`${url}#a=18250&d=69&r=5.03`);
  // From the amount Tab to the page's end, then Shift+Tab to its start, never through the
  // browser's own controls (a date field takes a stop for each of its parts).
  const rings = new Map();
  const ringNow = () => page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body || !e.getClientRects().length) return null;
    const s = getComputedStyle(e);
    return { id: `${e.tagName.toLowerCase()}#${e.id || e.textContent.trim().slice(0, 16)}`,
             style: s.outlineStyle, width: parseFloat(s.outlineWidth) };
  });
  await page.click(`${q('note')} summary`);
  // Shift+Tab first, stopping at the page's first control: past it the focus would leave the
  // page, and a click does not bring the focus back to a headless Firefox's page.
  for (const key of ['Shift+Tab', 'Tab']) {
    await page.click(q('amount'));
    const start = await ringNow();
    rings.set(start.id, start);
    if (key === 'Shift+Tab') {
      // The amount's ring as each engine draws it.
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.screenshot({ path: join(settings.out, 'focus-amount-desktop-light.png') });
    }
    const seen = new Set([start.id]);
    for (let i = 0; i < 120; ++i) {
      if (key === 'Shift+Tab' && [...seen].pop() === 'a#face-switch') break;
      await page.press(key);
      const ring = await ringNow();
      // Past the page's last control (or before its first, the faces' switch) the focus leaves
      // the page, or (WebKit) wraps round to its other end.
      const last = [...seen].pop();
      if (!ring || (seen.has(ring.id) && ring.id !== last) || (key === 'Tab' && ring.id === 'a#face-switch' && last) ||
          (key === 'Shift+Tab' && last === 'a#face-switch')) break;
      seen.add(ring.id);
      rings.set(ring.id, ring);
    }
  }
  const ids = [...rings.keys()];
  assert.ok(['a#face-switch', 'button#language', 'input#amount', 'input#days', 'input#start', 'input#maturity',
              'input#rate', 'button#copy-link']
    .every((id) => ids.includes(id)) && ids.some((id) => id.startsWith('summary')), `${ids}`);
  for (const r of rings.values()) assert.ok(r.style !== 'none' && r.width >= 2, `${r.id} ${r.style} ${r.width}`);
  const links = await page.evaluate(() => [...document.querySelectorAll('a')].filter((a) => a.getClientRects().length)
    .map((a) => getComputedStyle(a).textDecorationLine));
  assert.ok(links.length === 4 && links.every((d) => d.includes('underline')), `${links}`);
  await page.close();
});

async function openState(browser, fragment) {
  const page = await browser.open(url + fragment);
  if (fragment.includes('18250')) await page.click(`${q('note')} summary`);
  return page;
}

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

test('axe-core finds nothing on either face, desktop and phone, light and dark', async () => {
  const found = [];
  for (const [device, options] of [['desktop', DESKTOP], ['phone', PHONE]]) {
    for (const colorScheme of ['light', 'dark']) {
      const browser = await browserWith({ ...options, colorScheme });
      for (const [state, fragment] of STATES) {
        const page = await openState(browser, fragment);
        await page.addScript(AXE);
        const result = await page.evaluate(async () => {
          const r = await window.axe.run(document);
          return { passes: r.passes.length,
                   violations: r.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`) };
        });
        assert.ok(result.passes > 20, 'axe-core ran its rules');
        for (const v of result.violations) found.push(`${device} ${colorScheme} ${state}: ${v}`);
        await page.close();
      }
      await closeBrowser(browser);
    }
  }
  assert.deepEqual(found, []);
});

test('screenshots: both faces on a desktop and a phone, light and dark, with no sideways scrolling', async () => {
  for (const [device, options] of [['desktop', DESKTOP], ['phone', PHONE]]) {
    for (const colorScheme of ['light', 'dark']) {
      const browser = await browserWith({ ...options, colorScheme });
      for (const [state, fragment] of STATES) {
        const page = await openState(browser, fragment);
        assert.deepEqual(await page.evaluate(() => [innerWidth, matchMedia('(prefers-color-scheme: dark)').matches]),
                         [options.viewport.width, colorScheme === 'dark'], 'the browser is as asked');
        await page.evaluate(() => document.activeElement?.blur());
        const file = join(settings.out, `face-${state}-${device}-${colorScheme}.png`);
        const png = decodePng(await page.screenshot({ path: file, fullPage: true }));
        // The page's width, or the window's where a scroll bar lies over the page.
        const [width, outer] = await page.evaluate(() => [document.documentElement.clientWidth, innerWidth]);
        const scale = options.scale ?? 1;
        assert.ok(png.width >= width * scale && png.width <= outer * scale, `${file}: ${png.width} pixels wide`);
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth),
                  `${state} ${device}: no sideways scrolling`);
        await page.close();
      }
      await closeBrowser(browser);
    }
  }
});

// The served folder, copied so that a test may build a new version into it.
function copyOfBuild() {
  const folder = mkdtempSync(join(tmpdir(), `quenvar-served-${engine}-`));
  for (const f of ['quenvar.html', 'quenvar.webmanifest', 'quenvar-sw.js', 'quenvar-192.png', 'quenvar-512.png', 'robots.txt'])
    cpSync(join(dirname(settings.page), f), join(folder, f));
  return folder;
}

test('served on 127.0.0.1 it is a web app: with the server gone it reloads and computes', async () => {
  const folder = copyOfBuild();
  const served = await servePage(folder);
  const browser = await browserWith({ ...DESKTOP, allow: (u) => u.startsWith(served.url) });
  try {
    const page = await browser.open(`${served.url}quenvar.html#a=18250&d=69&r=5.03`);
    assert.equal(await controller(page), `${served.url}quenvar-sw.js`);
    await served.close();
    if (!lacks(engine, 'offline')) await browser.setOffline(true);
    await page.reload();
    let s = await shown(page);
    assert.deepEqual([s.amount, s.return, s.exact], ['18250', '173.53', '173.54']);
    await typeField(page, 'amount', '20000');
    assert.equal((await shown(page)).return, '190.18');
    const fresh = await browser.open(`${served.url}quenvar.html#a=20000&d=7&r=8`);
    s = await shown(fresh);
    assert.equal(s.return, '30.68');
    await fresh.close();
    await page.close();
  } finally {
    await served.close();
    await closeBrowser(browser);
    rmSync(folder, { recursive: true, force: true });
  }
});

// The worker in control once it is done installing: the build it keeps, and the caches.
const keptBuild = async (page) => {
  const { build, caches } = await workerState(page);
  return { build, caches };
};

test('served on 127.0.0.1, a new build deployed arrives on the next visit and is kept', async () => {
  const folder = copyOfBuild();
  const next = mkdtempSync(join(tmpdir(), `quenvar-next-${engine}-`));
  buildVersion(next, '1.0.1');
  const served = await servePage(folder);
  const browser = await browserWith({ ...DESKTOP, allow: (u) => u.startsWith(served.url) });
  const address = `${served.url}quenvar.html#a=18250&d=69&r=5.03`;
  try {
    let page = await browser.open(address);
    const first = await page.text('#version');
    assert.notEqual(first, 'Quenvar 1.0.1');
    assert.deepEqual(await keptBuild(page), { build: buildOf(folder), caches: 1 });
    await page.close();
    for (const f of ['quenvar.html', 'quenvar-sw.js', 'quenvar.webmanifest', 'quenvar-192.png', 'quenvar-512.png'])
      cpSync(join(next, f), join(folder, f));
    page = await browser.open(address);
    assert.deepEqual([await page.text('#version'), (await shown(page)).return], ['Quenvar 1.0.1', '173.53'],
                     'the first visit after the deployment');
    assert.deepEqual(await keptBuild(page), { build: buildOf(next), caches: 1 }, 'the new build kept, the old dropped');
    await page.close();
  } finally {
    await served.close();
    await closeBrowser(browser);
    rmSync(folder, { recursive: true, force: true });
    rmSync(next, { recursive: true, force: true });
  }
});

test('nothing went wrong and nothing else was requested', async () => {
  for (const b of [...browsers]) await closeBrowser(b);
  desktop = null;
  // Firefox sends its own request for /favicon.ico through the page's service worker, which
  // offline can only fail: a browser's request, not the page's, and nothing the visitor sees.
  const own = (p) => engine === 'firefox' && /Failed to load ‘http:\/\/127\.0\.0\.1:\d+\/favicon\.ico’/.test(p);
  assert.deepEqual(problems.filter((p) => !own(p)), []);
  assert.deepEqual(refused, []);
});
