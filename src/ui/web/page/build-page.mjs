// Makes the self-contained page: the template with the styles, the script and the module
// (gzip, then base64, in lines of 76 characters) inlined, and a Content-Security-Policy that
// allows exactly that inline style and script (by their SHA-256) and WebAssembly, and nothing
// to be fetched.
//
//   node build-page.mjs --module quenvar.wasm --template quenvar.html --style quenvar.css
//                       --script quenvar.js --out build/.../quenvar.html
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

function options(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    out[argv[i].slice(2)] = argv[i + 1];
  }
  for (const name of ['module', 'template', 'style', 'script', 'out'])
    if (!out[name]) throw new Error(`--${name} is missing`);
  return out;
}

const o = options(process.argv.slice(2));
const style = readFileSync(o.style, 'utf8');
const script = readFileSync(o.script, 'utf8');
if (script.includes('</script') || style.includes('</style')) throw new Error('closing tag inside');
const packed = gzipSync(readFileSync(o.module), { level: 9 }).toString('base64');
const lines = packed.match(/.{1,76}/g).join('\n');
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const csp = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');
const page = readFileSync(o.template, 'utf8')
  .replace('@CSP@', () => csp)
  .replace('@STYLE@', () => style)
  .replace('@MODULE@', () => `\n${lines}\n`)
  .replace('@SCRIPT@', () => script);
writeFileSync(o.out, page);
console.log(`${o.out}: ${Buffer.byteLength(page)} bytes (module ${readFileSync(o.module).length} bytes, ` +
            `${packed.length} in base64 after gzip)`);
