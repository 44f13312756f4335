// The address: the fields in its fragment (#a=10000&d=7&r=8), the face it asks for (#classic),
// and the link that the share card copies.
import { announce, compute } from './calculator-face.js';
import { boxes, values } from './fields.js';
import { readRecord } from './record.js';
import { textAt, wasm } from './module.js';
import { FIELD_NAMES, language, t } from './words.js';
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
const shareButton = document.querySelector('[data-action="share"]');
let settleTimer = 0;

const pageAddress = () => location.href.replace(/#.*$/, '');

// The fragment of this calculation: every field that fits, in order; a field too long for the
// link is left out alone (`left`, the fields' indices).
function linkParts() {
  const params = new URLSearchParams();
  const left = [];
  values().forEach((text, i) => {
    const trial = new URLSearchParams(params);
    if (text.length <= LINK_MAX) trial.set(PARAMS[i], text);
    if (text.length > LINK_MAX || `#${trial}`.length > LINK_MAX) left.push(i);
    else params.set(PARAMS[i], text);
  });
  const fragment = String(params);
  return { link: pageAddress() + (fragment === '' ? '' : `#${fragment}`), left };
}

const linkOf = () => linkParts().link;

function followAddress() {
  if (windowFace.hidden === false) return;
  const address = linkOf();
  if (address !== location.href) history.replaceState(history.state, '', address);
}

const settled = [];  // what else follows a calculation once it stands

// Adds `then` to what follows a calculation once it stands.
export function onSettled(then) {
  settled.push(then);
}

// At once (on Enter, or a calculation reopened): the address and the screen reader follow.
export function settleNow() {
  clearTimeout(settleTimer);
  followAddress();
  announce();
  for (const then of settled) then();
}

// After an edit, once the typing has paused.
export function settle() {
  clearTimeout(settleTimer);
  settleTimer = setTimeout(settleNow, SETTLE);
}

function showFace(name) {
  const classic = name === 'window';
  windowFace.hidden = !classic;
  calculatorFace.hidden = classic;
  faceSwitch.textContent = t(classic ? 'toCalculator' : 'toClassic');
  faceSwitch.href = classic ? linkOf() : '#classic';
  if (classic) startWindow();
}

export function startText(i) {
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

const namesOf = (indices) => indices.map((i) => FIELD_NAMES[language][i]);

async function copyLink() {
  const { link, left } = linkParts();
  followAddress();
  try {
    await navigator.clipboard.writeText(link);
    linkText.hidden = true;
    copyStatus.textContent = left.length ? t('copiedLeftOut', namesOf(left)) : t('copied');
  } catch {
    linkText.value = link;
    linkText.hidden = false;
    linkText.select();
    copyStatus.textContent = left.length ? `${t('copyFailed')} ${t('leftOut', namesOf(left))}` : t('copyFailed');
  }
}

// The system's share sheet, where the browser has one (phones, mostly).
async function shareLink() {
  const { link, left } = linkParts();
  followAddress();
  copyStatus.textContent = left.length ? t('leftOut', namesOf(left)) : '';
  try {
    await navigator.share({ title: t('shareTitle'), url: link });
  } catch {
    // dismissed, or refused: nothing to say
  }
}

export function listenToAddress() {
  copyButton.addEventListener('click', copyLink);
  if (typeof navigator.share === 'function') {
    shareButton.hidden = false;
    shareButton.addEventListener('click', shareLink);
  }
  window.addEventListener('hashchange', () => applyAddress(false));
}
