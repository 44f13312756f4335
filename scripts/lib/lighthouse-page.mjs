// Lighthouse on the page (scripts/lighthouse-web.sh): serves the built page on 127.0.0.1 and
// runs the Lighthouse command installed in the tools folder, in Debian's chromium (headless,
// with the flags of chromium.mjs), as a phone and as a desktop; prints the four scores of each
// and writes the reports (HTML and JSON) into the tools folder.
//
//   node scripts/lib/lighthouse-page.mjs build/web/src/app build/lighthouse
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { CHROMIUM_FLAGS, findChromium } from './chromium.mjs';
import { servePage } from './serve-page.mjs';

const [folder, tools] = process.argv.slice(2);
if (!folder || !tools) {
  console.error('usage: node lighthouse-page.mjs <folder of quenvar.html> <folder of Lighthouse>');
  process.exit(2);
}
const cli = resolve(tools, 'node_modules/lighthouse/cli/index.js');
const version = JSON.parse(readFileSync(resolve(tools, 'node_modules/lighthouse/package.json'), 'utf8')).version;
const root = typeof process.getuid === 'function' && process.getuid() === 0;
const flags = ['--headless=new', ...CHROMIUM_FLAGS, ...(root ? ['--no-sandbox'] : [])].join(' ');
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];

const served = await servePage(folder);
const rows = [];
let status = 0;
try {
  for (const [device, preset] of [['phone', []], ['desktop', ['--preset=desktop']]]) {
    const report = resolve(tools, `report-${device}`);
    // Run beside the server, which must go on answering: not spawnSync.
    const code = await new Promise((done) => spawn(process.execPath, [
      cli, `${served.url}quenvar.html`, ...preset, `--only-categories=${categories.join(',')}`,
      `--chrome-flags=${flags}`, '--output=html', '--output=json', `--output-path=${report}`, '--quiet',
    ], { env: { ...process.env, CHROME_PATH: findChromium() }, stdio: ['ignore', 'inherit', 'inherit'] })
      .on('exit', done));
    if (code !== 0) {
      console.error(`Lighthouse (${device}) exited with ${code}`);
      status = 1;
      continue;
    }
    const result = JSON.parse(readFileSync(`${report}.report.json`, 'utf8'));
    rows.push([device, ...categories.map((c) => Math.round(result.categories[c].score * 100))]);
    const failing = Object.values(result.audits).filter((a) => a.score !== null && a.score < 0.9 &&
      ['binary', 'numeric'].includes(a.scoreDisplayMode));
    for (const a of failing) console.log(`  ${device}: ${a.id} ${a.score} ${a.displayValue ?? ''}`);
  }
} finally {
  await served.close();
}
console.log(`Lighthouse ${version}, chromium ${spawnSync(findChromium(), ['--version'], { encoding: 'utf8' }).stdout.trim()}:`);
console.log(`${'device'.padEnd(8)}${categories.map((c) => c.padStart(16)).join('')}`);
for (const [device, ...scores] of rows) console.log(`${device.padEnd(8)}${scores.map((s) => String(s).padStart(16)).join('')}`);
console.log(`reports: ${join(tools, 'report-phone.report.html')}, ${join(tools, 'report-desktop.report.html')}`);
process.exit(status);
