// WebKit (Debian's WebKitGTK: its MiniBrowser under WebKitWebDriver) through selenium-webdriver,
// behind the page object of index.mjs. MiniBrowser has no headless mode, so each browser has a
// private Xvfb display of its own, and WebKitWebDriver a free port on 127.0.0.1 of its own:
// several run side by side without meeting. The browser's language is the process's
// (LANGUAGE, LANG), its colour scheme MiniBrowser's --dark-mode. Classic WebDriver has one
// window in front at a time: each page switches to its own window before it acts.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createServer } from 'node:net';

import { Builder, By, Key } from 'selenium-webdriver';

import { PageBase, splitKey } from './index.mjs';
import { spawnOwned, startXvfb } from './xvfb.mjs';

export function findMiniBrowser() {
  const named = process.env.QUENVAR_MINIBROWSER;
  if (named) {
    if (!existsSync(named)) throw new Error(`QUENVAR_MINIBROWSER names ${named}, which does not exist`);
    return named;
  }
  const found = readdirSync('/usr/lib').flatMap((arch) => ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']
    .map((kind) => `/usr/lib/${arch}/${kind}/MiniBrowser`)).filter((p) => existsSync(p));
  if (!found.length) throw new Error('no WebKitGTK MiniBrowser (Debian: apt-get install webkit2gtk-driver), nor QUENVAR_MINIBROWSER');
  return found[0];
}

const driverProgram = () => process.env.QUENVAR_WEBKIT_DRIVER || 'WebKitWebDriver';

const freePort = () => new Promise((done, failed) => {
  const server = createServer();
  server.on('error', failed);
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => done(port));
  });
});

const KEYS = {
  Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Delete: Key.DELETE,
  Shift: Key.SHIFT, Control: Key.CONTROL, Alt: Key.ALT, Meta: Key.META, Space: Key.SPACE, ' ': Key.SPACE,
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
  Home: Key.HOME, End: Key.END, F6: Key.F6,
};
const SHIFTED = /^[A-Z~!@#$%^&*()_+{}|:"<>?]$/;
const keyOf = (name) => {
  if (KEYS[name]) return KEYS[name];
  if ([...name].length === 1) return name;
  throw new Error(`webkit: no key ${name}`);
};

class WebKitPage extends PageBase {
  constructor(browser, handle) {
    super();
    this.engine = 'webkit';
    this.browser = browser;
    this.handle = handle;
  }

  async front() {
    const b = this.browser;
    if (b.current !== this.handle) {
      await b.driver.switchTo().window(this.handle);
      b.current = this.handle;
    }
    return b.driver;
  }

  async goto(address) { await (await this.front()).get(address); }

  async reloadOnly() {
    await this.note();
    await (await this.front()).navigate().refresh();
  }

  // Page errors after the module is ready: WebKitWebDriver cannot listen before the page runs.
  async afterReady() {
    await this.evaluate(() => {
      if (window.quenvarProblems) return;
      window.quenvarProblems = [];
      window.addEventListener('error', (e) => window.quenvarProblems.push(`page error: ${e.message}`));
      window.addEventListener('unhandledrejection', (e) => window.quenvarProblems.push(`page error: ${e.reason}`));
      document.addEventListener('securitypolicyviolation',
        (e) => window.quenvarProblems.push(`refused by the page's policy: ${e.violatedDirective} ${e.blockedURI}`));
    });
  }

  // Notes the page's errors and the requests it made that were not allowed.
  async note() {
    const seen = await this.evaluate(() => ({ problems: window.quenvarProblems ?? [],
                                              requests: performance.getEntriesByType('resource').map((e) => e.name) }))
      .catch(() => ({ problems: [], requests: [] }));
    this.browser.problems.push(...seen.problems);
    for (const r of seen.requests) if (!this.browser.settings.allow(r) && !this.browser.refused.includes(r)) this.browser.refused.push(r);
  }

  async evaluate(fn, arg) {
    const driver = await this.front();
    return driver.executeScript(`return (${fn}).apply(null, arguments);`, arg);
  }

  async runSource(source) { return (await this.front()).executeScript(source); }

  // Characters typed with Shift on a US keyboard are typed with Shift held: WebKitGTK takes a
  // key action's character for its key alone, and without Shift would insert '5' for '%'.
  async type(text) {
    let actions = (await this.front()).actions();
    for (const c of text) {
      if (SHIFTED.test(c)) actions = actions.keyDown(Key.SHIFT).keyDown(c).keyUp(c).keyUp(Key.SHIFT);
      else actions = actions.keyDown(c).keyUp(c);
    }
    await actions.perform();
  }

  async press(combination) {
    const { modifiers, key } = splitKey(combination);
    let actions = (await this.front()).actions();
    for (const m of modifiers) actions = actions.keyDown(KEYS[m]);
    actions = actions.keyDown(keyOf(key)).keyUp(keyOf(key));
    for (const m of modifiers.reverse()) actions = actions.keyUp(KEYS[m]);
    await actions.perform();
  }

  async click(selector, { position } = {}) {
    const driver = await this.front();
    const element = await driver.findElement(By.css(selector));
    if (!position) return element.click();
    const r = await element.getRect();
    return driver.actions().move({ origin: element, x: Math.round(position.x - r.width / 2), y: Math.round(position.y - r.height / 2) })
      .press().release().perform();
  }

  async tap() { throw new Error('webkit: the page has no touch screen under WebKitWebDriver'); }

  // The visible part of the page; with fullPage, the window is made as tall as the page first.
  async screenshot({ path, fullPage = false } = {}) {
    const driver = await this.front();
    let restore;
    if (fullPage) {
      const height = await this.evaluate(() => document.documentElement.scrollHeight);
      const { width, height: now } = this.browser.viewport;
      if (height > now) {
        await this.browser.resize(width, height);
        restore = () => this.browser.resize(width, now);
      }
    }
    // Two frames: the page laid out and painted at its size.
    await driver.executeAsyncScript('const done = arguments[arguments.length - 1]; ' +
                                    'requestAnimationFrame(() => requestAnimationFrame(() => done()));');
    const png = Buffer.from(await driver.takeScreenshot(), 'base64');
    if (restore) await restore();
    if (path) writeFileSync(path, png);
    return png;
  }

  async setViewport({ width, height }) {
    await this.front();
    await this.browser.resize(width, height);
  }

  async close() {
    await this.note();
    const b = this.browser;
    const driver = await this.front();
    const handles = await driver.getAllWindowHandles();
    if (handles.length > 1) {
      await driver.close();
      b.current = null;
      const left = handles.filter((h) => h !== this.handle);
      await driver.switchTo().window(left[0]);
      b.current = left[0];
    } else {
      // The session's last window stays, blank, for the next page.
      await driver.get('about:blank');
      b.spare = this.handle;
    }
  }
}

export async function launch(settings) {
  const profile = mkdtempSync(join(tmpdir(), 'quenvar-webkit-'));
  // MiniBrowser's own toolbar would hold its window at 447 pixels wide at least: with its
  // widgets drawn without size, a phone's width fits. The page's own controls are WebKit's.
  mkdirSync(join(profile, 'config', 'gtk-3.0'), { recursive: true });
  writeFileSync(join(profile, 'config', 'gtk-3.0', 'gtk.css'),
                '* { min-width: 0; min-height: 0; padding: 0; margin: 0; font-size: 1px; }\n');
  const display = await startXvfb({ width: 2560, height: 4096 });
  const port = await freePort();
  const language = settings.locale.replace('-', '_');
  const driverProcess = spawnOwned(driverProgram(), [`--port=${port}`, '--host=127.0.0.1'], {
    env: { ...process.env, DISPLAY: display.display, LANGUAGE: language, LANG: `${language}.UTF-8`, LC_ALL: '',
           GDK_BACKEND: 'x11', MESA_SHADER_CACHE_DISABLE: 'true',
           XDG_CONFIG_HOME: join(profile, 'config'), XDG_DATA_HOME: join(profile, 'data'),
           XDG_CACHE_HOME: join(profile, 'cache') },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let log = '';
  driverProcess.stderr.on('data', (d) => { log += d; });
  const stop = async () => {
    await driverProcess.end();
    await display.close();
    // The browser's own helper processes may still be ending for a moment.
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  };
  let driver;
  try {
    const args = ['--automation'];
    if (settings.colorScheme === 'dark') args.push('--dark-mode');
    const builder = new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: findMiniBrowser(), args },
    });
    for (let tries = 0; ; ++tries) {
      try {
        driver = await builder.build();
        break;
      } catch (e) {
        if (tries > 50 || driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver: ${e.message}\n${log}`);
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  } catch (e) {
    await stop();
    throw e;
  }
  const first = await driver.getWindowHandle();
  // Keyboard focus: with no window manager on the display, a window is active (and its page
  // focused, so that :focus and :focus-visible match) only while the pointer is over it, as X
  // gives the focus to the window under the pointer. The pointer goes to the window's top
  // corner, over MiniBrowser's own toolbar, where it hovers over nothing of the page.
  try {
    await driver.manage().window().setRect({ x: 0, y: 0, width: 800, height: 600 });
    execFileSync('xdotool', ['mousemove', '1', '1'], { env: { ...process.env, DISPLAY: display.display }, stdio: 'pipe' });
  } catch (e) {
    await driver.quit().catch(() => {});
    await stop();
    throw new Error(`webkit: could not put the pointer on the browser's window (Debian: apt-get install xdotool): ${e.message}`);
  }
  const me = {
    settings,
    display: display.display,
    problems: [],
    refused: [],
    driver,
    current: first,
    spare: first,
    viewport: { ...settings.viewport },
    // Sizes the window so that its viewport is width x height CSS pixels: the window's own
    // parts (toolbar, tabs) are what the window has beyond its viewport.
    async resize(width, height) {
      for (let i = 0; i < 40; ++i) {
        const [w, h, ow, oh] = await driver.executeScript('return [innerWidth, innerHeight, outerWidth, outerHeight]');
        if (w === width && h === height) break;
        if (i % 4 === 0) await driver.manage().window().setRect({ x: 0, y: 0, width: width + ow - w, height: height + oh - h });
        await new Promise((r) => setTimeout(r, 25));
      }
      me.viewport = { width, height };
    },
    async newPage() {
      let handle = me.spare;
      if (handle) me.spare = null;
      else {
        await driver.switchTo().newWindow('tab');
        handle = await driver.getWindowHandle();
        me.current = handle;
      }
      const page = new WebKitPage(me, handle);
      await page.front();
      await me.resize(settings.viewport.width, settings.viewport.height);
      me.viewport = { ...settings.viewport };
      return page;
    },
    async setOffline() { throw new Error('webkit: no way to cut the network through WebDriver'); },
    async close() {
      try {
        await driver.quit();
      } finally {
        await stop();
      }
    },
  };
  return me;
}
