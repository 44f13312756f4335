// The page in a real browser for the page's tests: Debian's chromium under Playwright, each
// request intercepted so that nothing leaves the machine, and every page watched for errors.
import assert from 'node:assert/strict';

import { launch } from '../../scripts/lib/chromium.mjs';
import { reportPolicyRefusals, watchProblems } from './driver/problems.mjs';

// Page errors, console errors and content refused by the page's policy, from every page.
export const problems = [];

// A browser whose pages may load `url` (from disk) and nothing else but what `others` answers
// (request => true when it took the request); every other request is refused and noted in
// `refused`.
export async function openBrowser(url, options, { others = () => false, refused = [] } = {}) {
  const browser = await launch({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1, ...options });
  await browser.context.route('**/*', async (route) => {
    const request = route.request();
    if (request.url() === url) return route.continue();
    if (await others(route)) return undefined;
    refused.push(request.url());
    return route.abort();
  });
  return browser;
}

// Opens `address` in a new page and waits for the page's module: ready, or the test fails.
export async function openPage(context, address, { init } = {}) {
  const page = await context.newPage();
  watchProblems(page, problems);
  await page.addInitScript(reportPolicyRefusals);
  if (init) await page.addInitScript(init);
  await page.goto(address);
  await page.waitForFunction(() => document.documentElement.dataset.quenvar);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.quenvar), 'ready');
  return page;
}

export async function rect(page, selector) {
  return page.locator(selector).evaluate((e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}
