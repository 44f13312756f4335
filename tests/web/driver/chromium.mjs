// Chromium through Playwright (scripts/lib/chromium.mjs: Debian's chromium, headless, a new
// profile of its own), behind the page object of index.mjs. `page.native` is Playwright's page,
// for what only Chromium's tests use (@axe-core/playwright, media emulation).
import { writeFileSync } from 'node:fs';

import { launch as launchChromium } from '../../../scripts/lib/chromium.mjs';
import { PageBase } from './index.mjs';
import { reportPolicyRefusals, watchProblems } from './problems.mjs';

class ChromiumPage extends PageBase {
  constructor(page) {
    super();
    this.engine = 'chromium';
    this.native = page;
  }

  async goto(address) { await this.native.goto(address); }

  async reloadOnly() { await this.native.reload(); }

  evaluate(fn, arg) { return this.native.evaluate(fn, arg); }

  runSource(source) { return this.native.evaluate(source); }

  type(text) { return this.native.keyboard.type(text); }

  press(key) { return this.native.keyboard.press(key); }

  click(selector, { position } = {}) { return this.native.click(selector, position ? { position } : {}); }

  tap(selector) { return this.native.tap(selector); }

  async screenshot({ path, fullPage = false } = {}) {
    const png = await this.native.screenshot({ fullPage, caret: 'hide' });
    if (path) writeFileSync(path, png);
    return png;
  }

  setViewport({ width, height }) { return this.native.setViewportSize({ width, height }); }

  close() { return this.native.close(); }
}

export async function launch(settings) {
  const problems = [];
  const refused = [];
  const browser = await launchChromium({
    viewport: settings.viewport, deviceScaleFactor: settings.scale, isMobile: settings.touch,
    hasTouch: settings.touch, locale: settings.locale, colorScheme: settings.colorScheme,
  });
  const { context } = browser;
  if (settings.intercept) {
    await context.route('**/*', (route) => {
      const address = route.request().url();
      if (settings.allow(address)) return route.continue();
      refused.push(address);
      return route.abort();
    });
  } else {
    context.on('request', (request) => { if (!settings.allow(request.url())) refused.push(request.url()); });
  }
  await context.addInitScript(reportPolicyRefusals);
  return {
    problems,
    refused,
    context,
    async newPage() {
      const page = await context.newPage();
      watchProblems(page, problems);
      return new ChromiumPage(page);
    },
    setOffline(offline) { return context.setOffline(offline); },
    close() { return browser.close(); },
  };
}
