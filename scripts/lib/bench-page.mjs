// Benchmark of the page (scripts/bench-web.sh; a command, not a test): its size, and the time
// from the start of loading it to the end of its first calculation, in headless chromium.
//
// Each run opens the page in a new tab; as soon as the page reports itself ready, a script in
// the page clicks 计算 and notes the time (performance.now(), from the start of navigation).
// The table gives the median, minimum and 90th percentile of "ready" (the module unpacked,
// compiled and the window built) and "first calculation" over the runs, after warm-up runs, and
// the time of one calculation averaged over 10,000 clicks.
//
//   node scripts/lib/bench-page.mjs build/web/src/app/quenvar.html [--runs N] [--warmup N]
import { readFileSync, statSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launch } from './chromium.mjs';
import { moduleOfPage } from './calculator-module.mjs';

const args = process.argv.slice(2);
const pagePath = args.find((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1].startsWith('--')));
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const runs = option('runs', 30);
const warmup = option('warmup', 3);
if (!pagePath || !(runs > 0) || !(warmup >= 0)) {
  console.error('usage: node bench.mjs <quenvar.html> [--runs N] [--warmup N]');
  process.exit(2);
}

const url = pathToFileURL(resolve(pagePath)).href;
const html = readFileSync(pagePath);
const module = moduleOfPage(pagePath);
console.log(`page ${pagePath}: ${statSync(pagePath).size} bytes (${(statSync(pagePath).size / 1024).toFixed(1)} KiB); ` +
            `module ${module.length} bytes, ${gzipSync(module, { level: 9 }).length} gzip; ` +
            `page gzip ${gzipSync(html, { level: 9 }).length} bytes`);

const browser = await launch({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 });
await browser.context.route('**/*', (route) => (route.request().url() === url ? route.continue() : route.abort()));
await browser.context.addInitScript(() => {
  // Watched from the document itself: the root element does not exist yet.
  new MutationObserver(() => {
    const root = document.documentElement;
    if (!root || root.dataset.quenvar !== 'ready' || window.quenvarTimes) return;
    const ready = performance.now();
    document.querySelector('[data-name="按钮1"]').click();
    const first = performance.now();
    window.quenvarTimes = { ready, first, result: document.querySelector('[data-name="编辑框5"]').value };
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-quenvar'] });
});

const ready = [];
const first = [];
try {
  for (let i = 0; i < warmup + runs; ++i) {
    const page = await browser.context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.quenvarTimes);
    const t = await page.evaluate(() => window.quenvarTimes);
    if (t.result !== '15.34') throw new Error(`the first calculation gave ${t.result}`);
    if (i >= warmup) {
      ready.push(t.ready);
      first.push(t.first);
    }
    if (i === warmup + runs - 1) {
      const perClick = await page.evaluate(() => {
        const button = document.querySelector('[data-name="按钮1"]');
        const start = performance.now();
        for (let k = 0; k < 10000; ++k) button.click();
        return (performance.now() - start) / 10000;
      });
      console.log(`one calculation (click to result, averaged over 10000): ${(perClick * 1000).toFixed(1)} µs`);
    }
    await page.close();
  }
} finally {
  await browser.close();
}

const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const at = (p) => v[Math.min(v.length - 1, Math.ceil(p * v.length) - 1)];
  return { median: at(0.5), min: v[0], p90: at(0.9) };
};
console.log(`${runs} runs after ${warmup} warm-up runs, milliseconds from the start of navigation:`);
console.log('                     median     min     p90');
for (const [name, values] of [['ready', ready], ['first calculation', first]]) {
  const s = stats(values);
  console.log(`${name.padEnd(18)} ${s.median.toFixed(1).padStart(8)} ${s.min.toFixed(1).padStart(7)} ${s.p90.toFixed(1).padStart(7)}`);
}
