// The window face of the page (#classic) in a real browser (Debian's chromium under
// Playwright), driven through real input: mouse clicks and key events. Every request the
// browser makes is intercepted: the page itself comes from disk, the configured website address
// gets a stand-in page, anything else is refused and fails the test, so nothing leaves the
// machine.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

import { CLIENT, EARNINGS, FORM, TAB_ORDER } from './cases.mjs';
import { openBrowser, openPage as openAt, problems, rect } from './pages.mjs';
import { brightness, decodePng, hex6 } from './png.mjs';
import { settings } from './settings.mjs';
import { makeTriples, quenvarCalc } from './triples.mjs';

const FACE = 0xf0f0f0;  // the window's background, the system's button face
const q = (name) => `[data-name="${name}"]`;
const START = Object.fromEntries(FORM.map((c) => [c.name, c.text]));

let browser;
let url;
const requests = { website: 0, others: [] };

// The page opened on its window face.
const openPage = (context, options) => openAt(context, `${url}#classic`, options);

const texts = (page) => page.evaluate(() => Object.fromEntries(
  [...document.querySelectorAll('[data-name]')].map((e) => [e.dataset.name, e instanceof HTMLInputElement ? e.value : e.textContent])));
const focused = (page) => page.evaluate(() => document.activeElement?.dataset.name ?? null);

// Replaces a box's text by typing: a click into it, Ctrl+A, Backspace, then the keys.
async function typeInto(page, name, text) {
  await page.click(q(name));
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

before(async () => {
  url = pathToFileURL(settings.page).href;
  browser = await openBrowser(url, {}, {
    refused: requests.others,
    async others(route) {
      if (route.request().url() !== settings.website) return false;
      ++requests.website;
      await route.fulfill({ contentType: 'text/html',
                            body: '<!DOCTYPE html><link rel="icon" href="data:,"><title>stand-in</title>' });
      return true;
    },
  });
});

after(async () => {
  await browser?.close();
});

test('the window is drawn from the form: places, sizes, captions, names', async () => {
  const page = await openPage(browser.context);
  const client = await rect(page, '#quenvar-client');
  assert.deepEqual([client.width, client.height], [CLIENT.width, CLIENT.height]);
  for (const c of FORM) {
    const r = await rect(page, q(c.name));
    assert.deepEqual([r.x - client.x, r.y - client.y, r.width, r.height], [c.left, c.top, c.width, c.height], c.name);
  }
  const start = await texts(page);
  for (const c of FORM) assert.equal(start[c.name], c.text, `${c.name} starts with its text`);
  for (const c of FORM.filter((f) => f.kind === 'edit box')) {
    const box = page.getByRole('textbox', { name: c.accessibleName, exact: true });
    assert.equal(await box.getAttribute('data-name'), c.name, `the box named ${c.accessibleName}`);
  }
  assert.equal(await page.getByRole('button', { name: '计算', exact: true }).getAttribute('data-name'), '按钮1');
  // Record 1 on top, each following record below it.
  const stack = await page.evaluate(() => [...document.querySelectorAll('[data-name]')]
    .map((e) => [e.dataset.name, Number(getComputedStyle(e).zIndex)]));
  const order = stack.sort((a, b) => b[1] - a[1]).map((s) => s[0]);
  assert.deepEqual(order, FORM.map((c) => c.name));
  // The off-screen box exists and is displayed, but nothing of it can be seen.
  const hidden = await rect(page, q('编辑框4'));
  assert.ok(hidden.y >= client.y + client.height, '编辑框4 below the client area');
  assert.equal(await page.locator(q('编辑框4')).isVisible(), true);
  assert.equal(await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.dataset.name ?? null,
                                   { x: hidden.x + 2, y: hidden.y + 2 }), null);
  assert.match(await page.title(), /Quenvar/);
  assert.match(await page.locator('.about').first().innerText(), /365/);
  await page.close();
});

test('the starting texts give 0.08 and 15.34', async () => {
  const page = await openPage(browser.context);
  await page.click(q('按钮1'));
  const after = await texts(page);
  assert.equal(after['编辑框4'], '0.08');
  assert.equal(after['编辑框5'], '15.34');
  await page.close();
});

test('earnings edge cases, typed key by key', async () => {
  const page = await openPage(browser.context);
  for (const [amount, days, rate, fraction, result, what] of EARNINGS) {
    await typeInto(page, '编辑框1', amount ?? START['编辑框1']);
    await typeInto(page, '编辑框2', days ?? START['编辑框2']);
    await typeInto(page, '编辑框3', rate ?? START['编辑框3']);
    await page.click(q('按钮1'));
    const t = await texts(page);
    assert.deepEqual([t['编辑框4'], t['编辑框5']], [fraction, result], what);
    assert.equal(t['编辑框1'], amount ?? START['编辑框1'], `${what}: the amount stays as typed`);
  }
  await page.close();
});

// Where the focus is: a box's form name, or what it is outside the window.
const focusedAnywhere = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e?.dataset.name ?? (e && e !== document.body ? `#${e.id}` : 'body');
});

test('Tab and Shift+Tab follow the tab order and leave the window at its ends; the off-screen box takes keys unseen', async () => {
  const page = await openPage(browser.context);
  assert.equal(await focused(page), '编辑框1', 'the focus starts in 编辑框1');
  const forward = [];
  for (let i = 0; i < TAB_ORDER.length; ++i) {
    await page.keyboard.press('Tab');
    forward.push(await focused(page));
  }
  assert.deepEqual(forward, [...TAB_ORDER.slice(1), null], 'Tab from the last stop leaves the window');
  assert.equal(await focusedAnywhere(page), 'body', 'past the page\'s end: the browser\'s own controls');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), '编辑框5', 'Shift+Tab from after the window comes in at its last stop');
  const back = [];
  for (let i = 0; i < TAB_ORDER.length; ++i) {
    await page.keyboard.press('Shift+Tab');
    back.push(await focusedAnywhere(page));
  }
  assert.deepEqual(back, ['按钮1', '编辑框4', '编辑框3', '编辑框2', '编辑框1', '#language'],
                   'Shift+Tab from the first stop reaches the language switch');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), '编辑框1', 'Tab from before the window comes in at its first stop');
  // Reached by Tab, a box has its whole content selected.
  await page.keyboard.press('Tab');
  assert.deepEqual(await page.evaluate(() => [document.activeElement.selectionStart, document.activeElement.selectionEnd]), [0, 1]);
  // Into the off-screen box: typing changes its content, nothing moves into sight.
  const before = await rect(page, q('编辑框1'));
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), '编辑框4');
  await page.keyboard.type('5');
  assert.equal((await texts(page))['编辑框4'], '5');
  assert.deepEqual(await rect(page, q('编辑框1')), before, 'the client area did not scroll');
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, document.getElementById('quenvar-client').scrollTop]), [0, 0, 0]);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');
  assert.equal((await texts(page))['编辑框4'], '0.08', 'the next calculation overwrites it');
  // A caption label takes no focus.
  await page.click(q('编辑框2'));
  await page.click(q('透明标签1'));
  assert.equal(await focused(page), '编辑框2');
  await page.close();
});

test('Enter does nothing; Space on the button calculates', async () => {
  const page = await openPage(browser.context);
  await typeInto(page, '编辑框5', 'x');
  for (const name of ['编辑框1', '编辑框3', '编辑框5']) {
    await page.click(q(name));
    await page.keyboard.press('Enter');
  }
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(page), '按钮1');
  await page.keyboard.press('Enter');
  let t = await texts(page);
  assert.deepEqual([t['编辑框4'], t['编辑框5']], ['', 'x'], 'no calculation on Enter');
  await page.keyboard.press('Space');
  t = await texts(page);
  assert.deepEqual([t['编辑框4'], t['编辑框5']], ['0.08', '15.34']);
  await page.close();
});

test('the window is no trap: F6 leaves it from any box, as the page says under it', async () => {
  const page = await openPage(browser.context);
  const keys = await page.locator('#window-keys').innerText();
  assert.match(keys, /按 F6，就离开窗口/);
  assert.match(keys, /F6 at any time leaves it/);
  assert.equal(await page.locator('#quenvar-client').getAttribute('aria-describedby'), 'window-keys');
  for (const [name, key] of [['编辑框2', 'F6'], ['编辑框4', 'F6'], ['按钮1', 'Shift+F6'], ['编辑框5', 'F6']]) {
    await page.focus(q(name));
    await page.keyboard.press(key);
    assert.equal(await focusedAnywhere(page), '#face-switch', `${key} in ${name}`);
  }
  // From the face switch the keyboard reaches the language switch, then the window again.
  await page.keyboard.press('Tab');
  assert.equal(await focusedAnywhere(page), '#language');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), '编辑框1');
  await page.keyboard.press('Enter');
  await page.close();
});

test('every box of the window shows where the focus is, in forced colours too', async () => {
  const page = await openPage(browser.context);
  const ring = (name) => page.locator(q(name)).evaluate((e) => {
    const s = getComputedStyle(e);
    return { outline: s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) >= 1, shadow: s.boxShadow !== 'none' };
  });
  for (const colours of ['none', 'active']) {
    await page.emulateMedia({ forcedColors: colours });
    for (const name of TAB_ORDER) {
      await page.focus(q(name));
      const r = await ring(name);
      assert.ok(r.outline || r.shadow, `${name} (forced colours ${colours}): ${JSON.stringify(r)}`);
    }
    await page.focus(q('编辑框2'));
    await page.keyboard.press('Tab');
    const shot = await page.locator(q('编辑框3')).screenshot();
    await page.focus(q('编辑框2'));
    const unfocused = await page.locator(q('编辑框3')).screenshot();
    assert.notDeepEqual(shot, unfocused, `a focused box looks otherwise (forced colours ${colours})`);
  }
  await page.emulateMedia({ forcedColors: 'none' });
  await page.close();
});

test('a fragment that starts with #classic opens the window face, whatever follows', async () => {
  for (const fragment of ['#classic', '#classic&a=5000', '#classic&a=5000&d=30&r=3']) {
    const page = await openAt(browser.context, `${url}${fragment}`);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('window-face').hidden,
                                                document.getElementById('calculator-face').hidden]),
                     [false, true], fragment);
    assert.equal(await focused(page), '编辑框1', fragment);
    await page.close();
  }
});

test('the link opens the configured address: one request per press, none otherwise', async () => {
  const page = await openPage(browser.context);
  await typeInto(page, '编辑框2', '30');
  const textsBefore = await texts(page);
  const label = await rect(page, q('透明标签5'));
  const x = label.x + label.width / 2;
  const y = label.y + label.height / 2;
  const popups = [];
  browser.context.on('page', (p) => popups.push(p));
  const settle = async (expected) => {
    const deadline = Date.now() + 5000;
    while (requests.website < expected && Date.now() < deadline) await page.waitForTimeout(50);
    await page.waitForTimeout(400);  // time for a second request that must not come
    return requests.website;
  };

  const base = requests.website;
  await page.mouse.click(x, y);
  assert.equal(await settle(base + 1), base + 1, 'a press');
  for (const key of ['Control', 'Shift', 'Alt']) {
    const n = requests.website;
    await page.keyboard.down(key);
    await page.mouse.click(x, y);
    await page.keyboard.up(key);
    assert.equal(await settle(n + 1), n + 1, `a press with ${key}`);
  }
  let n = requests.website;
  await page.mouse.dblclick(x, y);
  assert.equal(await settle(n + 1), n + 1, 'a double-click');
  n = requests.website;
  await page.mouse.click(x, y, { button: 'right' });
  await page.keyboard.press('Escape');  // the context menu
  await page.mouse.click(x, y, { button: 'middle' });
  const box = await rect(page, q('编辑框1'));
  await page.mouse.move(box.x - 20, box.y + 5);
  await page.mouse.down();
  await page.mouse.move(x, y, { steps: 4 });
  await page.mouse.up();
  assert.equal(await settle(n), n, 'right and middle presses and a release over it make none');

  // A screen reader's activation of the link: a click with no press before it, as
  // element.click() gives. One request, as the window's default action makes.
  assert.equal(await page.getByRole('link', { name: '更多软件', exact: true }).getAttribute('data-name'),
               '透明标签5');
  n = requests.website;
  await page.locator(q('透明标签5')).evaluate((el) => el.click());
  assert.equal(await settle(n + 1), n + 1, 'the link activated as a screen reader does');

  assert.ok(popups.length >= 1, 'the address opens in a new page');
  for (const p of popups) {
    assert.equal(p.url(), settings.website);
    assert.equal(await p.evaluate(() => window.opener), null, 'opened without an opener');
    await p.close();
  }
  assert.deepEqual(await texts(page), textsBefore, 'no box changed');
  assert.equal(await focused(page), '编辑框2', 'the focus stayed');
  await page.close();
});

// The window's screenshot checks, on the client area at its own pixels.
function checkPixels(image) {
  const failures = [];
  const inside = (c, x, y) => x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
  let stray = 0;
  for (let y = 0; y < image.height; ++y)
    for (let x = 0; x < image.width; ++x)
      if (!FORM.some((c) => inside(c, x, y)) && image.at(x, y) !== FACE && ++stray <= 3)
        failures.push(`(${x}, ${y}) is ${hex6(image.at(x, y))} outside the controls`);
  for (const c of FORM.filter((f) => f.kind === 'label')) {
    let lighter = 0, ink = 0, face = 0, edges = true;
    for (let y = c.top; y < c.top + c.height; ++y)
      for (let x = c.left; x < c.left + c.width; ++x) {
        const p = image.at(x, y);
        if (p === FACE) ++face;
        if (brightness(p) > brightness(FACE)) ++lighter;
        if (brightness(p) < 96) ++ink;
      }
    for (let x = c.left; x < c.left + c.width; ++x)
      edges &&= image.at(x, c.top) === FACE && image.at(x, c.top + c.height - 1) === FACE;
    if (!edges || lighter) failures.push(`${c.name}: background not the window's (${lighter} lighter pixels)`);
    if (!ink || face * 2 <= c.width * c.height) failures.push(`${c.name}: no caption drawn (${ink} dark pixels)`);
  }
  for (const name of ['编辑框1', '编辑框2', '编辑框3', '编辑框5']) {
    const c = FORM.find((f) => f.name === name);
    const inner = image.at(c.left + c.width - 4, c.top + 3);
    if (inner !== 0xffffff) failures.push(`${name}: inside ${hex6(inner)}, not white`);
    let top = -1, bottom = -1;
    for (let y = c.top + 2; y < c.top + c.height - 2; ++y)
      for (let x = c.left + 2; x < c.left + c.width - 2; ++x)
        if (brightness(image.at(x, y)) < 128) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    if (top < 0) failures.push(`${name}: no text drawn`);
    else if (Math.abs(top + bottom - (2 * c.top + c.height - 1)) > 2)
      failures.push(`${name}: text rows ${top} to ${bottom}, not centred in ${c.top} to ${c.top + c.height - 1}`);
  }
  return failures;
}

test('screenshot: labels on the window\'s background, white boxes, text centred', async () => {
  const page = await openPage(browser.context);
  await page.click(q('按钮1'));
  await page.mouse.move(0, 0);
  const file = join(settings.out, 'quenvar-web.png');
  const png = await page.locator('#quenvar-client').screenshot({ path: file, caret: 'hide', animations: 'disabled' });
  const image = decodePng(png);
  assert.deepEqual([image.width, image.height], [CLIENT.width, CLIENT.height]);
  assert.deepEqual(checkPixels(image), []);
  await page.close();
});

test('on a phone the calculator fills the width, its layout kept', async () => {
  const phone = await openBrowser(url, { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                         isMobile: true, hasTouch: true }, { refused: requests.others });
  try {
    const page = await openPage(phone.context);
    const client = await rect(page, '#quenvar-client');
    // The page's margin of 16 pixels and the window's 1-pixel frame on either side.
    const width = await page.evaluate(() => document.documentElement.clientWidth);
    assert.ok(Math.abs(client.width - (width - 34)) <= 1, `client ${client.width} wide in a page ${width} wide`);
    const k = client.width / CLIENT.width;
    assert.ok(Math.abs(client.height - CLIENT.height * k) <= 1);
    for (const c of FORM.filter((f) => f.name !== '编辑框4')) {
      const r = await rect(page, q(c.name));
      const got = [r.x - client.x, r.y - client.y, r.width, r.height];
      const want = [c.left, c.top, c.width, c.height].map((v) => v * k);
      assert.ok(got.every((v, i) => Math.abs(v - want[i]) <= 1), `${c.name}: ${got} for ${want}`);
    }
    await page.tap(q('按钮1'));
    assert.equal((await texts(page))['编辑框5'], '15.34');
    await page.screenshot({ path: join(settings.out, 'quenvar-web-phone.png'), fullPage: true, caret: 'hide' });
    await page.close();
  } finally {
    await phone.close();
  }
});

test('10,000 random triples in the page give the texts of the native quenvar-calc', async () => {
  const triples = makeTriples(10_000, 20240614);
  const expected = quenvarCalc(settings.calc, triples);
  const page = await openPage(browser.context);
  const got = await page.evaluate((list) => {
    const box = (name) => document.querySelector(`[data-name="${name}"]`);
    const [amount, days, rate, fraction, result, button] =
      ['编辑框1', '编辑框2', '编辑框3', '编辑框4', '编辑框5', '按钮1'].map(box);
    return list.map(([a, d, r]) => {
      amount.value = a;
      days.value = d;
      rate.value = r;
      button.click();
      return [fraction.value, result.value];
    });
  }, triples);
  const differences = triples.map((t, i) => [t, got[i], expected[i]])
    .filter(([, g, e]) => g[0] !== e[0] || g[1] !== e[1]);
  assert.deepEqual(differences.slice(0, 5), [], `${differences.length} of ${triples.length} differ`);
  await page.close();
});

test('browsers without DecompressionStream unpack the module with the page\'s own gunzip', async () => {
  const page = await openPage(browser.context, { init: () => { delete window.DecompressionStream; } });
  assert.equal(await page.evaluate(() => typeof DecompressionStream), 'undefined');
  await page.click(q('按钮1'));
  assert.equal((await texts(page))['编辑框5'], '15.34');
  await page.close();
});

test('nothing went wrong and nothing else was requested', () => {
  assert.deepEqual(problems, []);
  assert.deepEqual(requests.others, []);
  assert.ok(readFileSync(settings.page, 'utf8').includes("default-src 'none'"));
  writeFileSync(join(settings.out, 'requests.txt'), `${requests.website} requests to ${settings.website}\n`);
});
