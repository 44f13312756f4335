// Benchmark of the page (scripts/bench-web.sh; a command, not a test): its size; the time from
// the start of loading it to its first result on each face; the time of one calculation; and how
// long the calculator face takes to answer a 10 MB paste. In headless chromium.
//
// Each run opens the page in a new tab. The calculator face shows its first figures before it
// reports itself ready, so its "first result" is that moment (performance.now(), from the start
// of navigation). The window face (#classic) waits for a click on 计算: a script in the page
// clicks it as soon as the page is ready and notes the time. The table gives the median, minimum
// and 90th percentile over the runs, after warm-up runs. One calculation is averaged over
// 10,000 edits of the amount (calculator face) and 10,000 clicks (window face).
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
  console.error('usage: node bench-page.mjs <quenvar.html> [--runs N] [--warmup N]');
  process.exit(2);
}

const url = pathToFileURL(resolve(pagePath)).href;
const html = readFileSync(pagePath);
const module = moduleOfPage(pagePath);
console.log(`page ${pagePath}: ${statSync(pagePath).size} bytes (${(statSync(pagePath).size / 1024).toFixed(1)} KiB); ` +
            `module ${module.length} bytes, ${gzipSync(module, { level: 9 }).length} gzip; ` +
            `page gzip ${gzipSync(html, { level: 9 }).length} bytes`);

const browser = await launch({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1, locale: 'zh-CN' });
// Nothing is fetched but the page: watched rather than intercepted, which would hold up the
// page's own load by a trip to this script.
const others = [];
browser.context.on('request', (request) => { if (request.url().split('#')[0] !== url) others.push(request.url()); });
await browser.context.grantPermissions(['clipboard-read', 'clipboard-write']);
await browser.context.addInitScript(() => {
  // Watched from the document itself: the root element does not exist yet.
  new MutationObserver(() => {
    const root = document.documentElement;
    if (!root || root.dataset.quenvar !== 'ready' || window.quenvarTimes) return;
    const ready = performance.now();
    const button = document.querySelector('[data-name="按钮1"]');
    if (location.hash === '#classic') button.click();
    const first = performance.now();
    const result = location.hash === '#classic' ? document.querySelector('[data-name="编辑框5"]').value
                                                : document.querySelector('[data-field="return"]').textContent;
    window.quenvarTimes = { ready, first, result };
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-quenvar'] });
});

const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const at = (p) => v[Math.min(v.length - 1, Math.ceil(p * v.length) - 1)];
  return { median: at(0.5), min: v[0], p90: at(0.9) };
};
const row = (name, values) => {
  const s = stats(values);
  console.log(`${name.padEnd(34)} ${s.median.toFixed(1).padStart(8)} ${s.min.toFixed(1).padStart(7)} ${s.p90.toFixed(1).padStart(7)}`);
};

// The calculator face: one calculation, an edit of the amount to the figures it gives.
async function perEdit(page) {
  return page.evaluate(() => {
    const amount = document.querySelector('[data-field="amount"]');
    const start = performance.now();
    for (let k = 0; k < 10000; ++k) {
      amount.value = String(10000 + (k % 100));
      amount.dispatchEvent(new Event('input'));
    }
    return (performance.now() - start) / 10000;
  });
}

async function perClick(page) {
  return page.evaluate(() => {
    const button = document.querySelector('[data-name="按钮1"]');
    const start = performance.now();
    for (let k = 0; k < 10000; ++k) button.click();
    return (performance.now() - start) / 10000;
  });
}

// A 10 MB paste into the amount: the browser's own insertion (from the paste event to the
// input event), the page's figures (to the change of the return), and the next frame after it.
async function paste(page) {
  const size = 10 * 1024 * 1024;
  await page.evaluate((n) => navigator.clipboard.writeText(`${'0'.repeat(n - 5)}20000`), size);
  await page.evaluate(() => {
    const amount = document.querySelector('[data-field="amount"]');
    const result = document.querySelector('[data-field="return"]');
    const t = {};
    window.quenvarPaste = t;
    amount.addEventListener('paste', () => { t.paste = performance.now(); }, { once: true });
    window.addEventListener('input', () => { t.input = performance.now(); }, { capture: true, once: true });
    new MutationObserver((_, observer) => {
      observer.disconnect();
      t.figures = performance.now();
      t.result = result.textContent;
      requestAnimationFrame(() => setTimeout(() => { t.frame = performance.now(); }));
    }).observe(result, { childList: true, characterData: true, subtree: true });
  });
  await page.click('[data-field="amount"]');
  await page.keyboard.press('Control+V');
  await page.waitForFunction(() => window.quenvarPaste.frame, null, { timeout: 120_000, polling: 100 });
  return page.evaluate(() => window.quenvarPaste);
}

try {
  for (const [face, fragment] of [['calculator face', ''], ['window face', '#classic']]) {
    const ready = [];
    const first = [];
    for (let i = 0; i < warmup + runs; ++i) {
      const page = await browser.context.newPage();
      await page.goto(url + fragment);
      await page.waitForFunction(() => window.quenvarTimes);
      const t = await page.evaluate(() => window.quenvarTimes);
      if (t.result !== '15.34') throw new Error(`${face}: the first result is ${t.result}`);
      if (i >= warmup) {
        ready.push(t.ready);
        first.push(t.first);
      }
      if (i === warmup + runs - 1) {
        const each = fragment ? await perClick(page) : await perEdit(page);
        console.log(`${face}: one calculation (${fragment ? 'click to result' : 'edit to figures'}, ` +
                    `averaged over 10000): ${(each * 1000).toFixed(1)} µs`);
      }
      await page.close();
    }
    console.log(`${face}: ${runs} runs after ${warmup} warm-up runs, milliseconds from the start of navigation:`);
    console.log('                                     median     min     p90');
    row(fragment ? 'ready' : 'ready (first figures shown)', ready);
    if (fragment) row('first calculation', first);
  }
  const page = await browser.context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.quenvarTimes);
  const t = await paste(page);
  if (t.result !== '30.68') throw new Error(`the paste gave ${t.result}`);
  console.log(`a 10 MB paste into the amount: the browser inserts it in ${(t.input - t.paste).toFixed(0)} ms; ` +
              `the page's figures ${(t.figures - t.input).toFixed(0)} ms after that; ` +
              `the next frame ${(t.frame - t.figures).toFixed(0)} ms after them`);
  await page.close();
} finally {
  await browser.close();
}
if (others.length) {
  console.error(`the page asked for more than itself: ${others.join(', ')}`);
  process.exit(1);
}
