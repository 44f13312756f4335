// The page without a display (scripts/run.sh --web): loads it in headless chromium, prints the
// texts of the calculator (in creation order, as the window's run prints them), clicks 计算 as a
// user would, prints them again and saves a screenshot of the page.
//
//   node scripts/lib/show-page.mjs build/web/src/app/quenvar.html build/run/quenvar-web.png
import { mkdirSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launch } from './chromium.mjs';

const [pagePath, shotPath] = process.argv.slice(2);
if (!pagePath || !shotPath) {
  console.error('usage: node show-page.mjs <quenvar.html> <screenshot.png>');
  process.exit(2);
}
const page_url = pathToFileURL(resolve(pagePath)).href;
const browser = await launch({ viewport: { width: 640, height: 480 }, deviceScaleFactor: 1 });
let status = 0;
try {
  // Nothing is fetched: the page comes from disk and asks for nothing else.
  await browser.context.route('**/*', (route) =>
    route.request().url() === page_url ? route.continue() : route.abort());
  const page = await browser.context.newPage();
  await page.goto(page_url);
  await page.waitForFunction(() => document.documentElement.dataset.quenvar);
  const print = async (when) => {
    console.log(`The page ${when}:`);
    const controls = await page.evaluate(() => [...document.querySelectorAll('[data-name]')]
      .map((e) => [e.dataset.name, e instanceof HTMLInputElement ? e.value : e.textContent]));
    for (const [name, text] of controls) console.log(`  ${name}  "${text}"`);
  };
  await print('as it opened');
  await page.click('[data-name="按钮1"]');
  await print('after clicking 计算');
  const result = await page.inputValue('[data-name="编辑框5"]');
  if (result !== '15.34') {
    console.error(`编辑框5 shows "${result}" after clicking 计算, not "15.34"`);
    status = 1;
  }
  await page.mouse.move(0, 0);
  mkdirSync(dirname(resolve(shotPath)), { recursive: true });
  await page.screenshot({ path: shotPath, caret: 'hide' });
  console.log(`Screenshot: ${shotPath}`);
} finally {
  await browser.close();
}
process.exit(status);
