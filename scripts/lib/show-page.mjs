// The page without a display (scripts/run.sh --web): loads it in headless chromium and prints
// what each face shows. The calculator face: its three fields and their figures, saved as a
// screenshot. The window face (#classic): the texts of the calculator's controls (in creation
// order, as the window's run prints them), then 计算 clicked as a user would and the texts
// again, and its own screenshot beside the first (name-window.png).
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
const windowShot = shotPath.replace(/(\.png)?$/, '-window.png');
const browser = await launch({ viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, locale: 'zh-CN' });
let status = 0;
const fail = (message) => {
  console.error(message);
  status = 1;
};
try {
  // Nothing is fetched: the page comes from disk and asks for nothing else.
  await browser.context.route('**/*', (route) =>
    route.request().url() === page_url ? route.continue() : route.abort());
  mkdirSync(dirname(resolve(shotPath)), { recursive: true });
  const page = await browser.context.newPage();
  await page.goto(page_url);
  await page.waitForFunction(() => document.documentElement.dataset.quenvar);

  console.log('The calculator face:');
  const face = await page.evaluate(() => {
    const text = (name) => document.querySelector(`[data-field="${name}"]`);
    return {
      fields: ['amount', 'days', 'rate'].map((n) => [document.querySelector(`label[for="${n}"]`).textContent, text(n).value]),
      figures: ['return', 'total', 'exact'].map((n) => [text(n).closest('.result').querySelector('dt').textContent, text(n).textContent]),
      terms: [...text('terms').querySelectorAll('tbody tr')].map((r) => [r.cells[0].textContent, r.cells[1].textContent]),
    };
  });
  for (const [label, value] of [...face.fields, ...face.figures]) console.log(`  ${label}  ${value}`);
  console.log(`  ${face.terms.map(([term, value]) => `${term} ${value}`).join(', ')}`);
  if (face.figures[0][1] !== '15.34') fail(`预估收益 shows "${face.figures[0][1]}", not "15.34"`);
  await page.mouse.move(0, 0);
  await page.screenshot({ path: shotPath, fullPage: true, caret: 'hide' });
  console.log(`Screenshot: ${shotPath}`);

  await page.goto(`${page_url}#classic`);  // the switch to the window face: its program starts
  const print = async (when) => {
    console.log(`The window face ${when}:`);
    const controls = await page.evaluate(() => [...document.querySelectorAll('[data-name]')]
      .map((e) => [e.dataset.name, e instanceof HTMLInputElement ? e.value : e.textContent]));
    for (const [name, text] of controls) console.log(`  ${name}  "${text}"`);
  };
  await print('as it opened');
  await page.click('[data-name="按钮1"]');
  await print('after clicking 计算');
  const result = await page.inputValue('[data-name="编辑框5"]');
  if (result !== '15.34') fail(`编辑框5 shows "${result}" after clicking 计算, not "15.34"`);
  await page.mouse.move(0, 0);
  await page.screenshot({ path: windowShot, caret: 'hide' });
  console.log(`Screenshot: ${windowShot}`);
} finally {
  await browser.close();
}
process.exit(status);
