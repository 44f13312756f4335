// Quenvar in the browser: the page's script, two faces around one WebAssembly module.
//
// The module inlined in the page (gzip, base64) holds the same form description, Calculate
// handler, conversions and rounding as the Windows program, and the figures of the calculator
// face beside them. This script computes nothing: it gives the module what a window system
// would for the window face (window-face.js), and for the calculator face it hands the module
// the fields' texts and places the texts that come back (calculator-face.js). It sends nothing
// anywhere. Here it starts: the module unpacked and compiled, the events listened to, the face
// that the address asks for shown.
import { applyAddress, listenToAddress, onSettled, settle, settleNow, startText } from './address.js';
import { compute, faceFailed, faceStopped, listenToFields, render } from './calculator-face.js';
import { clearDates, daysTyped, listenToDates } from './dates.js';
import { boxes } from './fields.js';
import { base64Bytes, gunzip } from './gunzip.js';
import { keepCalculation, listenToHistory, renderHistory } from './history.js';
import { firstLanguage, listenToLanguage, setLanguage } from './language.js';
import { started, wasm } from './module.js';
import { registerWorker } from './web-app.js';
import { wordsOfPage } from './words.js';
import { call, host, listenToWindow, showReport, windowEnded, windowReported } from './window-face.js';

// Served over http(s), the page is a web app that keeps itself for use offline: its manifest
// and icon sit beside it (a page opened from disk has only itself, and asks for nothing).
const served = /^https?:$/.test(location.protocol);

function linkWebApp() {
  for (const [rel, href] of [['manifest', 'quenvar.webmanifest'], ['icon', 'quenvar-192.png']]) {
    const link = document.createElement('link');
    link.rel = rel;
    link.href = href;
    document.head.append(link);
  }
}

// The module compiled at once on this thread, which brings the first figure sooner than a
// compile in the background; a browser that compiles only small modules so gets the other.
function instantiate(bytes) {
  const imports = { quenvar: host };
  try {
    return new WebAssembly.Instance(new WebAssembly.Module(bytes), imports);
  } catch (error) {
    if (!(error instanceof RangeError)) throw error;
    return WebAssembly.instantiate(bytes, imports).then((result) => result.instance);
  }
}

async function start() {
  const packed = base64Bytes(document.getElementById('quenvar-module').textContent);
  const instance = await instantiate(gunzip(packed));
  started(instance.exports);
  call(() => wasm.exports._initialize());
  setLanguage(firstLanguage());
  applyAddress(true);
  document.documentElement.dataset.quenvar = windowEnded() ? 'ended' : 'ready';
  if (served && 'serviceWorker' in navigator) registerWorker();
}

// The starting inputs again.
function reset() {
  boxes.forEach((box, i) => { box.value = startText(i); });
  clearDates();
  compute();
  settleNow();
}

function edited(i) {
  if (i === 1) daysTyped();
  settle();
}

function failed(error) {
  document.documentElement.dataset.quenvar = 'failed';
  const message = error && error.message ? error.message : String(error);
  if (!windowReported()) showReport('错误', `运行时出错!\n\n${message}`);
  if (!faceStopped()) faceFailed(error);
}

wordsOfPage();
listenToWindow();
listenToFields({ edited, entered: settleNow });
listenToDates(() => settle());
listenToLanguage(() => {
  render();
  renderHistory();
});
listenToAddress();
listenToHistory(settleNow);
onSettled(keepCalculation);
document.querySelector('[data-action="reset"]').addEventListener('click', reset);
if (served) linkWebApp();
start().catch(failed);
