// The built page served on 127.0.0.1 only, with its web-app files beside it (the manifest, the
// icons, the service worker, robots.txt): for trying the page as a web app
// (scripts/serve-web.sh), for Lighthouse (scripts/lighthouse-web.sh) and for the offline test.
// Only these files are served, each with its type, texts in gzip where the browser takes it,
// and no caching by the browser's own cache (the service worker keeps what it keeps); any
// other path is 404. No page of another site may frame them (frame-ancestors, which only a
// header can say: the page's own policy, in its markup, holds the rest).
//
//   node scripts/lib/serve-page.mjs build/web/src/app [--port N]     (8418 unless named)
//
//   const served = await servePage('build/web/src/app');  // any free port
//   await servePage(folder, 0, { hold: (path) => (path === '/' ? 5000 : 0) })  // a slow page
//   served.url        // http://127.0.0.1:PORT/ (the page is there and at quenvar.html)
//   await served.close();
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const PAGE = ['quenvar.html', 'text/html; charset=utf-8'];
const FILES = new Map([
  ['/', PAGE],
  ['/quenvar.html', PAGE],
  ['/quenvar.webmanifest', ['quenvar.webmanifest', 'application/manifest+json']],
  ['/quenvar-sw.js', ['quenvar-sw.js', 'text/javascript; charset=utf-8']],
  ['/quenvar-192.png', ['quenvar-192.png', 'image/png']],
  ['/quenvar-512.png', ['quenvar-512.png', 'image/png']],
  ['/robots.txt', ['robots.txt', 'text/plain; charset=utf-8']],
]);

function answer(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(`${text}\n`);
}

// `hold` (for tests of a slow network): path => milliseconds to wait before answering it.
export function servePage(folder, port = 0, { hold = () => 0 } = {}) {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = FILES.get(path);
    if (!file) return answer(response, 404, 'Not found');
    const wait = hold(path);
    if (wait > 0) await new Promise((done) => setTimeout(done, wait));
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, 'Method not allowed');
    let body;
    try {
      body = await readFile(join(folder, file[0]));
    } catch {
      return answer(response, 404, 'Not built');
    }
    const headers = { 'Content-Type': file[1], 'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding',
                      'X-Content-Type-Options': 'nosniff',
                      'Content-Security-Policy': "frame-ancestors 'none'" };
    if (!file[1].startsWith('image/') && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      body = gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    return response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, failed) => {
    server.on('error', failed);
    server.listen(port, '127.0.0.1', () => done({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((closed) => {
        server.close(closed);
        server.closeAllConnections();
      }),
    }));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, ...rest] = process.argv.slice(2);
  const at = rest.indexOf('--port');
  const port = at >= 0 ? Number(rest[at + 1]) : 8418;
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node serve-page.mjs <folder of quenvar.html> [--port N]');
    process.exit(2);
  }
  const served = await servePage(folder, port);
  console.log(`Serving ${join(folder, PAGE[0])} at ${served.url} (127.0.0.1 only; Ctrl+C ends it)`);
  process.on('SIGINT', () => served.close().then(() => process.exit(0)));
}
