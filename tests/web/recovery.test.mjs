// The page's two ways of failing, in a real browser (Debian's chromium under Playwright): a
// module that cannot start, and a field's text that the module has no room for, after which the
// face works again once the text is replaced, without a reload.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, test } from 'node:test';

import { openBrowser, openPage, problems } from './pages.mjs';
import { settings } from './settings.mjs';

const q = (name) => `[data-field="${name}"]`;
const MODULE = /(<script type="application\/octet-stream" id="quenvar-module"[^>]*>)([\s\S]*?)(<\/script>)/;
const browsers = [];

after(async () => {
  for (const b of browsers) await b.close();
});

async function browserFor(url) {
  const browser = await openBrowser(url, { locale: 'zh-CN' });
  browsers.push(browser);
  return browser;
}

// The page with its module's text changed by `change` (base64 text => base64 text).
function pageWithModule(name, change) {
  const page = readFileSync(settings.page, 'utf8').replace(MODULE, (_, open, text, close) => open + change(text) + close);
  const path = join(settings.out, name);
  writeFileSync(path, page);
  return pathToFileURL(path).href;
}

const base64 = (bytes) => Buffer.from(bytes).toString('base64');
const FAILED_STARTS = [
  ['a module cut short in the middle', 'cut.html', (t) => t.replace(/\s+/g, '').slice(0, 20000), /gzip data cut short|bad/],
  ['a module that is not gzip', 'not-gzip.html', () => base64([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18]), /not gzip/],
  ['gzip of what is no module', 'no-module.html', () => readFileSync(new URL('./fixtures/not-a-module.txt.gz', import.meta.url)).toString('base64'), /WebAssembly/],
];

test('a module that cannot start: both faces say so, and nothing else goes wrong', async () => {
  for (const [what, name, change, message] of FAILED_STARTS) {
    const url = pageWithModule(name, change);
    const browser = await browserFor(url);
    const page = await browser.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.quenvar);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.quenvar), 'failed', what);
    const alert = page.locator('#calculator-face [role="alert"]');
    assert.equal(await alert.count(), 1, what);
    const said = await alert.textContent();
    assert.ok(said.startsWith('计算器无法运行：'), `${what}: ${said}`);
    assert.match(said, message, what);
    assert.equal(await page.locator(q('return')).textContent(), '', `${what}: no figure`);
    // The window face has the program's report in place of the window.
    await page.evaluate(() => { location.hash = '#classic'; });
    await page.waitForFunction(() => !document.getElementById('window-face').hidden);
    const report = page.locator('#window-face [role="alertdialog"]');
    assert.equal(await report.locator('.report-caption').textContent(), '错误', what);
    assert.ok((await report.locator('.report-text').textContent()).startsWith('运行时出错!\n\n'), what);
    assert.equal(await page.locator('#quenvar-client').count(), 0, `${what}: no window`);
    assert.deepEqual(errors, [], what);
    await page.close();
  }
});

// A module whose room for a field's text stops at `room` units, as one does whose memory cannot
// grow: the page sees 0 from quenvar_face_units, as it would then.
function roomOf(room) {
  const Instance = WebAssembly.Instance;
  WebAssembly.Instance = function instance(module, imports) {
    const exports = { ...new Instance(module, imports).exports };
    const units = exports.quenvar_face_units;
    exports.quenvar_face_units = (count) => (count > room ? 0 : units(count));
    return { exports };
  };
}

const figures = (page) => page.evaluate(() => ['return', 'total', 'exact'].map(
  (name) => document.querySelector(`[data-field="${name}"]`).textContent));
const alertText = (page) => page.evaluate(() => {
  const alert = document.querySelector('#calculator-face [role="alert"]');
  return alert ? alert.textContent : null;
});

test('a text the module has no room for is said; replaced, the face computes again', async () => {
  const url = pathToFileURL(settings.page).href;
  const browser = await browserFor(url);
  const page = await openPage(browser.context, url, { init: `(${roomOf})(1000)` });
  await page.click(q('amount'));
  await page.keyboard.insertText('1'.repeat(2000));
  assert.equal(await alertText(page), '计算器无法运行：no memory for 2000 characters');
  // Another field's edit tries the amount again, and says it still does not fit.
  await page.click(q('days'));
  await page.keyboard.type('30');
  assert.equal(await alertText(page), '计算器无法运行：no memory for 2000 characters');
  // The amount replaced by a text that fits: the message goes, the figures are those of the
  // three fields as they are now.
  await page.click(q('amount'));
  await page.keyboard.type('20000');
  assert.equal(await alertText(page), null);
  assert.deepEqual(await figures(page), ['131.51', '20,131.51', '131.51']);
  await page.click(q('rate'));
  await page.keyboard.type('3');
  assert.deepEqual(await figures(page), ['49.32', '20,049.32', '49.32']);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.quenvar), 'ready');
  await page.close();
  assert.deepEqual(problems, []);
});
