// The page's time to its first figures in each browser engine, side by side (scripts/bench-web.sh;
// a command, not a test): Chromium, WebKit and Firefox through the tests' driver layer
// (tests/web/driver/), each on the same copy of the page.
//
// No driver can run a script of its own before the page's in every engine (WebKitWebDriver has
// no way to), so the copy measured carries a small script of its own at the head of the page,
// allowed by its hash in the page's policy beside the page's own: it watches the root element
// and notes performance.now() (from the start of navigation) when the page marks itself ready,
// which it does just after it has shown its first figures; on the window face it then clicks
// 计算 and notes the end of that first calculation. The rest of the page is byte for byte the
// built one. The table gives the median, minimum and 90th percentile of the runs after warm-up
// runs, each run a new page in the same browser.
//
//   node scripts/lib/bench-engines.mjs build/web/src/app/quenvar.html [--runs N] [--warmup N] [--engines a,b]
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { ENGINES, launchBrowser } from '../../tests/web/driver/index.mjs';

const args = process.argv.slice(2);
const pagePath = args.find((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1].startsWith('--')));
const option = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
};
const runs = Number(option('runs', 30));
const warmup = Number(option('warmup', 3));
const engines = option('engines', ENGINES.join(',')).split(',');
if (!pagePath || !(runs > 0) || !(warmup >= 0) || engines.some((e) => !ENGINES.includes(e))) {
  console.error(`usage: node bench-engines.mjs <quenvar.html> [--runs N] [--warmup N] [--engines ${ENGINES.join(',')}]`);
  process.exit(2);
}

const WATCH = `new MutationObserver(function (_, observer) {
  var root = document.documentElement;
  if (!root || root.dataset.quenvar !== 'ready') return;
  observer.disconnect();
  var ready = performance.now();
  var classic = location.hash === '#classic';
  if (classic) document.querySelector('[data-name="按钮1"]').click();
  var first = performance.now();
  var result = classic ? document.querySelector('[data-name="编辑框5"]').value
                       : document.querySelector('[data-field="return"]').textContent;
  window.quenvarTimes = { ready: ready, first: first, result: result };
}).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-quenvar'] });`;

function measuredCopy(folder) {
  const html = readFileSync(pagePath, 'utf8');
  const hash = createHash('sha256').update(WATCH).digest('base64');
  const policy = /script-src /;
  if (!policy.test(html) || !html.includes('<head>')) throw new Error(`${pagePath}: no policy or no head to measure with`);
  const copy = html.replace(policy, `script-src 'sha256-${hash}' `).replace('<head>', `<head><script>${WATCH}</script>`);
  const file = join(folder, 'quenvar.html');
  writeFileSync(file, copy);
  return pathToFileURL(file).href;
}

const stats = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const at = (p) => v[Math.min(v.length - 1, Math.ceil(p * v.length) - 1)];
  return { median: at(0.5), min: v[0], p90: at(0.9) };
};

async function measure(engine, url) {
  // Requests watched, not held: each would wait for a trip to this script.
  const browser = await launchBrowser(engine, { viewport: { width: 800, height: 600 }, locale: 'zh-CN', intercept: false });
  const out = {};
  try {
    for (const [face, fragment] of [['calculator', ''], ['window', '#classic']]) {
      const times = [];
      for (let i = 0; i < warmup + runs; ++i) {
        const page = await browser.newPage();
        await page.goto(url + fragment);
        const t = await page.waitFor(() => window.quenvarTimes, undefined, { timeout: 30_000 });
        if (t.result !== '15.34') throw new Error(`${engine} ${face}: the first result is ${t.result}`);
        if (i >= warmup) times.push(fragment ? t.first : t.ready);
        await page.close();
      }
      out[face] = stats(times);
    }
  } finally {
    await browser.close();
  }
  if (browser.refused.length) throw new Error(`${engine}: the page asked for more than itself: ${browser.refused.join(', ')}`);
  return out;
}

const folder = mkdtempSync(join(tmpdir(), 'quenvar-bench-'));
try {
  const url = measuredCopy(folder);
  console.log(`time to the first figures, ms from the start of navigation; ${runs} runs after ${warmup} warm-up runs, ` +
              `${resolve(pagePath)} with a watching script at its head`);
  console.log(`${'engine'.padEnd(10)} ${'calculator face: first figures'.padStart(32)} ${'window face: first calculation'.padStart(32)}`);
  console.log(`${''.padEnd(10)} ${'median    min    p90'.padStart(32)} ${'median    min    p90'.padStart(32)}`);
  const cell = (s) => `${s.median.toFixed(1).padStart(8)} ${s.min.toFixed(1).padStart(6)} ${s.p90.toFixed(1).padStart(6)}`.padStart(32);
  for (const engine of engines) {
    const m = await measure(engine, url);
    console.log(`${engine.padEnd(10)} ${cell(m.calculator)} ${cell(m.window)}`);
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
