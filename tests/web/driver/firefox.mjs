// Firefox (Debian's firefox-esr) through Puppeteer over WebDriver BiDi, behind the page object of
// index.mjs: headless, in a new profile of its own with nothing of Firefox's own that goes on the
// network (no updates, telemetry, safe-browsing lists, captive-portal or connectivity checks).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { findProgram } from '../../../scripts/lib/find-program.mjs';
import { PageBase, splitKey } from './index.mjs';
import { reportPolicyRefusals, watchProblems } from './problems.mjs';

export function findFirefox() {
  return findProgram({ variable: 'QUENVAR_FIREFOX', names: ['firefox-esr', 'firefox'],
                       missing: 'no firefox-esr on PATH (Debian: apt-get install firefox-esr), nor QUENVAR_FIREFOX' });
}

const QUIET = {
  'app.update.enabled': false, 'app.update.auto': false, 'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false, 'browser.safebrowsing.downloads.enabled': false,
  'browser.safebrowsing.provider.mozilla.updateURL': '', 'datareporting.policy.dataSubmissionEnabled': false,
  'datareporting.healthreport.uploadEnabled': false, 'toolkit.telemetry.enabled': false,
  'network.captive-portal-service.enabled': false, 'network.connectivity-service.enabled': false,
  'extensions.update.enabled': false, 'browser.search.update': false, 'network.dns.disablePrefetch': true,
  'network.prefetch-next': false, 'browser.newtabpage.enabled': false, 'browser.startup.homepage_override.mstone': 'ignore',
  'remote.prefs.recommended': true,
};

const KEYS = { Control: 'Control', Shift: 'Shift', Alt: 'Alt', Meta: 'Meta' };

class FirefoxPage extends PageBase {
  constructor(page, browser) {
    super();
    this.engine = 'firefox';
    this.native = page;
    this.browser = browser;
  }

  async goto(address) { await this.native.goto(address, { waitUntil: 'load' }); }

  async reloadOnly() { await this.native.reload({ waitUntil: 'load' }); }

  evaluate(fn, arg) { return this.native.evaluate(fn, arg); }

  runSource(source) { return this.native.evaluate(source); }

  type(text) { return this.native.keyboard.type(text); }

  async press(combination) {
    const { modifiers, key } = splitKey(combination);
    const keyboard = this.native.keyboard;
    for (const m of modifiers) await keyboard.down(KEYS[m]);
    const name = key === 'Space' ? ' ' : key;
    await keyboard.press(name.length === 1 && modifiers.length ? name.toLowerCase() : name);
    for (const m of modifiers.reverse()) await keyboard.up(KEYS[m]);
  }

  click(selector, { position } = {}) { return this.native.click(selector, position ? { offset: position } : {}); }

  tap(selector) { return this.native.tap(selector); }

  async screenshot({ path, fullPage = false } = {}) {
    const png = Buffer.from(await this.native.screenshot({ fullPage }));
    if (path) writeFileSync(path, png);
    return png;
  }

  setViewport({ width, height }) {
    const s = this.browser.settings;
    return this.native.setViewport({ width, height, deviceScaleFactor: s.scale, isMobile: s.touch, hasTouch: s.touch });
  }

  close() { return this.native.close(); }
}

export async function launch(settings) {
  const problems = [];
  const refused = [];
  const profile = mkdtempSync(join(tmpdir(), 'quenvar-firefox-'));
  const prefs = {
    ...QUIET,
    'intl.accept_languages': settings.locale,
    // 0 dark, 1 light: what prefers-color-scheme answers to the page.
    'layout.css.prefers-color-scheme.content-override': settings.colorScheme === 'dark' ? 0 : 1,
    // A phone's scroll bars lie over the page rather than taking its width.
    ...(settings.touch ? { 'ui.useOverlayScrollbars': 1, 'widget.gtk.overlay-scrollbars.enabled': true } : {}),
  };
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: findFirefox(), headless: true,
    userDataDir: profile, extraPrefsFirefox: prefs, defaultViewport: null,
    env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' },
  });
  const me = {
    settings,
    problems,
    refused,
    native: browser,
    async newPage() {
      const page = await browser.newPage();
      watchProblems(page, problems);
      await page.evaluateOnNewDocument(reportPolicyRefusals);
      if (settings.intercept) {
        await page.setRequestInterception(true);
        page.on('request', (request) => {
          if (request.isInterceptResolutionHandled()) return;
          if (settings.allow(request.url())) request.continue();
          else {
            refused.push(request.url());
            request.abort();
          }
        });
      } else {
        page.on('request', (request) => { if (!settings.allow(request.url())) refused.push(request.url()); });
      }
      me.pages.add(page);
      page.once('close', () => me.pages.delete(page));
      if (me.offline) await page.setOfflineMode(true);
      const wrapped = new FirefoxPage(page, me);
      await wrapped.setViewport(settings.viewport);
      return wrapped;
    },
    offline: false,
    pages: new Set(),
    // Cuts the network of every page, and of those opened after.
    async setOffline(offline) {
      me.offline = offline;
      for (const page of me.pages) await page.setOfflineMode(offline);
    },
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    },
  };
  return me;
}
