// One way to drive the page in every browser engine the tests run: Chromium (Debian's chromium
// through Playwright), WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver, on a private
// Xvfb display) and Firefox (firefox-esr through Puppeteer over WebDriver BiDi). A test is
// written once against the page object below and runs in each engine that has what it needs;
// where an engine lacks something, `lacks(engine, need)` gives the reason as a skip message.
//
//   const browser = await launchBrowser('webkit', { viewport: { width: 390, height: 844 }, locale: 'zh-CN' });
//   const page = await browser.open(`${url}#classic`);   // loaded and its module ready
//   await page.click('[data-name="编辑框1"]');
//   await page.press('Control+A');
//   await page.type('２０００');
//   await page.press('Shift+Tab');
//   const value = await page.evaluate((s) => document.querySelector(s).value, '[data-name="编辑框5"]');
//   await page.screenshot({ path: 'out/webkit/window.png' });
//   await browser.close();
//
// Keys are named as in the DOM's KeyboardEvent.key ('Tab', 'Enter', 'Escape', 'Backspace', 'F6',
// 'ArrowDown'), with modifiers before a plus ('Shift+Tab', 'Control+A'). Nothing is downloaded:
// every engine is a program of this machine, found on PATH or named by QUENVAR_CHROMIUM,
// QUENVAR_WEBKIT_DRIVER, QUENVAR_MINIBROWSER or QUENVAR_FIREFOX.
import assert from 'node:assert/strict';

export const ENGINES = ['chromium', 'webkit', 'firefox'];

// What an engine cannot do through its driver, by need. A test that needs one of these says so
// with `{ skip: lacks(engine, 'need') }`, which is false where the engine has it.
const LACKING = {
  chromium: {},
  webkit: {
    block: 'WebKitWebDriver speaks classic WebDriver only, which has no way to intercept or refuse a request ' +
           '(the tests read the page\'s resource timing instead)',
    offline: 'WebKitWebDriver has no way to cut the network (the web-app test stops its server instead)',
    touch: 'WebKitGTK under WebKitWebDriver has no touch screen: navigator.maxTouchPoints stays 0 and ' +
           '(pointer: coarse) does not match, whatever pointer type an action names',
    scale: 'WebKitWebDriver cannot set a device scale factor (MiniBrowser draws at 1 CSS pixel a pixel)',
    init: 'WebKitWebDriver has no way to run a script before the page\'s own',
    clipboard: 'WebKitGTK under automation gives the page no clipboard permission to grant',
    forcedColors: 'WebKitGTK has no forced-colours mode to emulate',
    axePlaywright: '@axe-core/playwright drives Playwright pages only (axe-core itself runs, injected)',
  },
  firefox: {
    touch: 'Puppeteer over WebDriver BiDi gives Firefox no touch screen (navigator.maxTouchPoints stays 0)',
    clipboard: 'WebDriver BiDi has no way to grant Firefox\'s clipboard permissions',
    forcedColors: 'WebDriver BiDi has no way to emulate forced colours in Firefox',
    axePlaywright: '@axe-core/playwright drives Playwright pages only (axe-core itself runs, injected)',
  },
};

export function lacks(engine, ...needs) {
  if (!LACKING[engine]) throw new Error(`no engine ${engine} (one of ${ENGINES.join(', ')})`);
  const reasons = needs.map((n) => LACKING[engine][n]).filter(Boolean);
  return reasons.length ? `${engine}: ${reasons.join('; ')}` : false;
}

// The engine a test file runs in: QUENVAR_ENGINE (ctest sets it), chromium unless named.
export function engineOfRun() {
  const engine = process.env.QUENVAR_ENGINE || 'chromium';
  if (!ENGINES.includes(engine)) throw new Error(`QUENVAR_ENGINE=${engine}: not one of ${ENGINES.join(', ')}`);
  return engine;
}

// Splits 'Shift+Tab' into its modifiers and its key.
export function splitKey(combination) {
  const parts = combination === '+' ? ['+'] : combination.split(/\+(?!$)/);
  const key = parts.pop();
  for (const m of parts) if (!['Shift', 'Control', 'Alt', 'Meta'].includes(m)) throw new Error(`no modifier ${m} in ${combination}`);
  return { modifiers: parts, key };
}

// Opens a browser of `engine`. Options: viewport { width, height } (800 x 600 unless given),
// scale (device pixels a CSS pixel), touch (a touch screen), locale ('zh-CN', 'en-US'),
// colorScheme ('light', 'dark'), allow (url => true for a request the browser may make besides
// data: addresses; by default file: addresses only), intercept (true unless false: every
// request held until `allow` has answered; false only watches them, for timings that a trip to
// this process per request would spoil). Each browser has its own new profile folder, kept
// for its life (a service worker and localStorage persist across its pages and reloads) and
// removed at close().
//
// The browser's `refused` lists the requests that `allow` refused (WebKit, or without
// intercept: those seen, as they cannot be refused), and `problems` the page errors, console
// errors and policy refusals seen on its pages.
export async function launchBrowser(engine, options = {}) {
  const settings = { viewport: { width: 800, height: 600 }, scale: 1, touch: false, locale: 'zh-CN',
                     colorScheme: 'light', allow: (u) => u.startsWith('file:'), intercept: true, ...options };
  const allow = settings.allow;
  settings.allow = (u) => /^(data|about):/.test(u) || allow(u);
  const { launch } = await import(`./${engine}.mjs`);
  const browser = await launch(settings);
  browser.engine = engine;
  // Opens `address` in a new page and waits for the page's module to say it is ready.
  browser.open = async (address, { timeout = 30_000 } = {}) => {
    const page = await browser.newPage();
    await page.goto(address);
    await page.waitReady({ timeout });
    return page;
  };
  return browser;
}

// What every engine's page shares, over its own few primitives (goto, evaluate, keys, click,
// screenshot, viewport).
export class PageBase {
  async waitFor(fn, arg, { timeout = 10_000, interval = 25 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > end) throw new Error(`${this.engine}: timed out after ${timeout} ms waiting for ${fn}`);
      await new Promise((r) => setTimeout(r, interval));
    }
  }

  // Waits for the page's module: ready, or the test fails.
  async waitReady({ timeout = 30_000 } = {}) {
    const state = await this.waitFor(() => document.documentElement?.dataset.quenvar, undefined, { timeout });
    assert.equal(state, 'ready', `${this.engine}: the page's module is ready`);
    await this.afterReady?.();
  }

  async reload() {
    await this.evaluate(() => { delete document.documentElement.dataset.quenvar; });
    await this.reloadOnly();
    await this.waitReady();
  }

  value(selector) { return this.evaluate((s) => document.querySelector(s).value, selector); }

  text(selector) { return this.evaluate((s) => document.querySelector(s).textContent, selector); }

  attribute(selector, name) {
    return this.evaluate(([s, n]) => document.querySelector(s).getAttribute(n), [selector, name]);
  }

  visible(selector) {
    return this.evaluate((s) => {
      const e = document.querySelector(s);
      return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    }, selector);
  }

  focused() {
    return this.evaluate(() => {
      const e = document.activeElement;
      return e && e !== document.body ? (e.dataset.name ?? e.dataset.field ?? (e.id ? `#${e.id}` : e.tagName.toLowerCase())) : null;
    });
  }

  focus(selector) { return this.evaluate((s) => document.querySelector(s).focus(), selector); }

  rect(selector) {
    return this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, selector);
  }

  // Runs a script given as text (axe-core's, for one) in the page, as the driver's own code,
  // which the page's policy does not govern: a script element, or eval, would be refused.
  addScript(source) { return this.runSource(source); }
}
