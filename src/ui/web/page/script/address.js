// The address: the fields in its fragment (#a=10000&d=7&r=8), the face it asks for (#classic),
// and the link that the share card copies.
import { announce, compute } from './calculator-face.js';
import { boxes, values } from './fields.js';
import { readRecord } from './record.js';
import { textAt, wasm } from './module.js';
import { t } from './words.js';
import { startWindow } from './window-face.js';

const PARAMS = ['a', 'd', 'r'];
const LINK_MAX = 2000;  // the longest fragment put into the address
const SETTLE = 600;     // ms after the last key before the address and the reader follow

const calculatorFace = document.getElementById('calculator-face');
const windowFace = document.getElementById('window-face');
const faceSwitch = document.getElementById('face-switch');
const copyButton = document.getElementById('copy-link');
const copyStatus = document.getElementById('copy-status');
const linkText = document.getElementById('link-text');
let settleTimer = 0;

function fragmentOf(texts) {
  const params = new URLSearchParams();
  PARAMS.forEach((key, i) => params.set(key, texts[i]));
  return `#${params}`;
}

const pageAddress = () => location.href.replace(/#.*$/, '');

// The address of this calculation, or null when the texts are too long for a link.
function linkOf() {
  const texts = values();
  if (texts.some((text) => text.length > LINK_MAX)) return null;
  const fragment = fragmentOf(texts);
  if (fragment.length > LINK_MAX) return null;
  return pageAddress() + fragment;
}

function followAddress() {
  if (windowFace.hidden === false) return;
  const address = linkOf() ?? pageAddress();
  if (address !== location.href) history.replaceState(history.state, '', address);
}

// After an edit, once the typing has paused: the address and the screen reader follow.
export function settle() {
  clearTimeout(settleTimer);
  settleTimer = setTimeout(() => {
    followAddress();
    announce();
  }, SETTLE);
}

// At once (on Enter).
export function settleNow() {
  clearTimeout(settleTimer);
  followAddress();
  announce();
}

function showFace(name) {
  const classic = name === 'window';
  windowFace.hidden = !classic;
  calculatorFace.hidden = classic;
  faceSwitch.textContent = t(classic ? 'toCalculator' : 'toClassic');
  faceSwitch.href = classic ? linkOf() ?? '#' : '#classic';
  if (classic) startWindow();
}

function startText(i) {
  const start = readRecord(wasm.memory, wasm.exports.quenvar_face_start(i), 'FaceText');
  return textAt(start.text, start.length);
}

// The face the address asks for; a fragment's texts only ever become the fields' values.
export function applyAddress(first) {
  if (location.hash.startsWith('#classic')) {  // whatever follows: "#classic&a=5000" too
    showFace('window');
    return;
  }
  const params = new URLSearchParams(location.hash.slice(1));
  PARAMS.forEach((key, i) => {
    const value = params.get(key);
    if (value !== null) boxes[i].value = value;
    else if (first) boxes[i].value = startText(i);
  });
  showFace('calculator');
  compute();
}

async function copyLink() {
  const link = linkOf();
  if (link === null) {
    copyStatus.textContent = t('tooLong');
    return;
  }
  followAddress();
  try {
    await navigator.clipboard.writeText(link);
    linkText.hidden = true;
    copyStatus.textContent = t('copied');
  } catch {
    linkText.value = link;
    linkText.hidden = false;
    linkText.select();
    copyStatus.textContent = t('copyFailed');
  }
}

export function listenToAddress() {
  copyButton.addEventListener('click', copyLink);
  window.addEventListener('hashchange', () => applyAddress(false));
}
