// Makes the self-contained page: the template with the styles, the script (its modules joined
// into one from --script, the first of them, by esbuild) and the module
// (gzip, then base64, in lines of 76 characters) inlined, and a Content-Security-Policy that
// allows exactly that inline style and script (by their SHA-256) and WebAssembly, and nothing
// else but the page's own origin for its web-app files (the manifest, its icon, the service
// worker) and for reading its robots.txt, which crawlers' tools fetch through the page's policy
// (the page itself fetches nothing, and opened from disk it has no origin to fetch from).
// Comments and spaces of the script and the styles are left out of the page by esbuild's
// parsers, which know a comment from a string.
//
// The page shows its version (--version, the project's) in its footer, beside the build's own
// mark (a digest of everything the page is made from), by which the page knows whether a
// service worker keeps this very build.
//
// With --worker, it also writes the service worker (quenvar-sw.js) with the version of the files
// it keeps (the SHA-256 of the page and of each file named by --keep, comma-separated), the
// SHA-256 of each of those files by name, which the worker checks every byte it keeps against,
// and the build's mark.
//
// The layouts of the records the module hands over come from the build (--records, made by
// make-records.mjs from the C++ definitions): the script's ./records.js is that file.
//
//   node build-page.mjs --module quenvar.wasm --template quenvar.html --style quenvar.css
//                       --script script/start.js --records build/.../records.js
//                       --version 1.0.0 --out build/.../quenvar.html
//                       [--worker quenvar-sw.js --worker-out build/.../quenvar-sw.js
//                        --keep build/.../quenvar.webmanifest,build/.../quenvar-192.png]
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { basename, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { build, transformSync } from 'esbuild';

function options(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    out[argv[i].slice(2)] = argv[i + 1];
  }
  for (const name of ['module', 'template', 'style', 'script', 'records', 'version', 'out'])
    if (!out[name]) throw new Error(`--${name} is missing`);
  if (Boolean(out.worker) !== Boolean(out['worker-out'])) throw new Error('--worker and --worker-out go together');
  return out;
}

// The script's modules as one script, in strict mode like each of them, without comments and
// minified (spaces, local names); UTF-8 as written (the page is UTF-8), no syntax lowered.
async function compactScript(entry, records) {
  const layouts = {
    name: 'records',
    setup(b) {
      b.onResolve({ filter: /^\.\/records\.js$/ }, () => ({ path: resolve(records) }));
    },
  };
  const built = await build({
    entryPoints: [entry], bundle: true, write: false, format: 'iife', charset: 'utf8',
    minify: true, legalComments: 'none', banner: { js: "'use strict';" },
    logLevel: 'warning', plugins: [layouts],
  });
  return built.outputFiles[0].text.trimEnd();
}

// The styles alike.
function compactStyle(text) {
  return transformSync(text, { loader: 'css', charset: 'utf8', minifyWhitespace: true, legalComments: 'none' })
    .code.trimEnd();
}

const o = options(process.argv.slice(2));
const style = compactStyle(readFileSync(o.style, 'utf8'));
const script = await compactScript(o.script, o.records);
if (script.includes('</script') || style.includes('</style')) throw new Error('closing tag inside');
const packed = gzipSync(readFileSync(o.module), { level: 9 }).toString('base64');
const lines = packed.match(/.{1,76}/g).join('\n');
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const csp = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  "img-src 'self'",
  "manifest-src 'self'",
  "worker-src 'self'",
  "connect-src 'self'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');
const template = readFileSync(o.template, 'utf8');
const buildMark = createHash('sha256').update([o.version, template, style, script, packed].join('\0'))
  .digest('hex').slice(0, 16);
const page = template
  .replace('@VERSION@', () => o.version)
  .replace('@BUILD@', () => buildMark)
  .replace('@CSP@', () => csp)
  .replace('@STYLE@', () => style)
  .replace('@MODULE@', () => `\n${lines}\n`)
  .replace('@SCRIPT@', () => script);
writeFileSync(o.out, page);
console.log(`${o.out}: ${Buffer.byteLength(page)} bytes (module ${readFileSync(o.module).length} bytes, ` +
            `${packed.length} in base64 after gzip; script ${script.length}, styles ${style.length})`);

if (o.worker) {
  const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
  const version = createHash('sha256').update(page, 'utf8');
  const digests = { [basename(o.out)]: sha256(Buffer.from(page, 'utf8')) };
  for (const file of (o.keep ?? '').split(',').filter(Boolean)) {
    const bytes = readFileSync(file);
    version.update(bytes);
    digests[basename(file)] = sha256(bytes);
  }
  const worker = readFileSync(o.worker, 'utf8')
    .replace('@VERSION@', () => version.digest('hex').slice(0, 16))
    .replace('@BUILD@', () => buildMark)
    .replace('@DIGESTS@', () => JSON.stringify(digests));
  writeFileSync(o['worker-out'], worker);
}
