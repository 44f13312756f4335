// The calculator face: three fields, the figures of calc/figures.h for them (through
// app/web_face.h) and the words around the figures. Every figure is a text the module writes;
// this script only places it.
import { FIELDS, boxes, field } from './fields.js';
import { readRecord } from './record.js';
import { textAt, wasm, writeUnits } from './module.js';
import { FIELD_NAMES, language, t } from './words.js';

const KIND = { number: 0, blank: 1, noNumber: 2, ignored: 3, long: 4, infinite: 5, vanishing: 6 };
const SHOWN_INFINITE = 1;
const SHOWN_NOT_A_NUMBER = 2;
const EXACT_TOO_MANY_DIGITS = 1;
const EXACT_EXPONENT = 2;
const SHOWN_IGNORED = 16;  // characters of ignored text quoted in a hint

const calculatorFace = document.getElementById('calculator-face');
const announcer = document.getElementById('announce');
const read = [null, null, null];  // the text of each field as the module last read it
let figures = null;
let faceBroken = false;
let announced = '';
let selecting = null;  // a field focused by a press, whose text the release must not unselect

export const faceStopped = () => faceBroken;

// The module reads a field's text only when it has changed since it last read it. A field's
// text is taken from the page once (a long one is costly to copy).
function readField(i) {
  const text = boxes[i].value;
  if (read[i] === text) return;
  const n = text.length;
  if (n > 0) {
    const at = wasm.exports.quenvar_face_units(n);
    if (at === 0) throw new Error(`no memory for ${n} characters`);
    writeUnits(at, text);
  }
  wasm.exports.quenvar_face_read(i, n);
  read[i] = text;
}

const textOf = (t) => textAt(t.text, t.length);

// The record of the figures as the page uses it: texts decoded, flags as booleans.
function figuresOf(r) {
  return {
    fields: r.fields.map((f) => ({ kind: f.kind, negative: f.negative === 1, ignoredFrom: f.ignored_from,
                                   readAs: textAt(f.read_as, f.read_as_length) })),
    shown: r.shown, result: textOf(r.result), fraction: textOf(r.rate_fraction),
    exactStatus: r.exact_status, exactField: r.exact_field, exact: textOf(r.exact),
    same: r.same === 1, totalStatus: r.total_status, total: textOf(r.total),
    differenceStatus: r.difference_status, difference: textOf(r.difference),
    rateChanged: r.rate_changed === 1, rateUsed: textOf(r.rate_used), terms: r.terms.map(textOf),
  };
}

// The figures after a change to the field `changed`, or to any of them.
export function compute(changed = -1) {
  if (faceBroken) return;
  try {
    FIELDS.forEach((_, i) => { if (changed < 0 || changed === i) readField(i); });
    figures = figuresOf(readRecord(wasm.memory, wasm.exports.quenvar_face_figures(), 'FaceRecord'));
  } catch (error) {
    faceFailed(error);
    return;
  }
  render();
}

export function faceFailed(error) {
  faceBroken = true;
  const box = document.createElement('p');
  box.className = 'error';
  box.setAttribute('role', 'alert');
  box.textContent = t('failed', error && error.message ? error.message : String(error));
  calculatorFace.querySelector('.results').prepend(box);
}

function ignoredHint(i, r) {
  let rest = read[i].slice(r.ignoredFrom, r.ignoredFrom + SHOWN_IGNORED + 1).trim();
  if (rest.length > SHOWN_IGNORED) rest = `${rest.slice(0, SHOWN_IGNORED)}…`;
  return t('ignored', r.readAs, rest);
}

// How the window reads the field's text, where that is not as it looks.
function readingHint(i, r) {
  if (r.kind === KIND.blank) return t('blank');
  if (r.kind === KIND.noNumber) return t('noNumber');
  if (r.kind === KIND.long) return t('long', r.readAs);
  if (r.kind === KIND.infinite) return t('infiniteRead', r.readAs);
  if (r.kind === KIND.vanishing) return t('vanishing');
  if (r.kind === KIND.ignored) return ignoredHint(i, r);
  if (r.negative && i === 0) return t('negativeAmount');
  if (r.negative && i === 1) return t('negativeDays');
  return null;
}

// The rate the window computes with, where it is not the one typed.
function rateHint(r) {
  if (!figures.rateChanged) return null;
  if (r.kind === KIND.infinite) return t('rateBack', figures.fraction, figures.rateUsed);
  if (r.kind !== KIND.vanishing) return t('rateUsed', figures.rateUsed);
  return null;
}

// What a field's hint says.
function hintOf(i) {
  const r = figures.fields[i];
  const said = [readingHint(i, r), i === 2 ? rateHint(r) : null];
  return said.filter((s) => s !== null).join(' ');
}

// Only what changes is written: an edit changes a few texts, and the rest stays untouched.
const setText = (el, text) => { if (el.textContent !== text) el.textContent = text; };
const setHidden = (el, hidden) => { if (el.hidden !== hidden) el.hidden = hidden; };

function put(name, text) {
  const el = field(name);
  setText(el, text);
  setHidden(el, text === '');
}

function exactText(f) {
  if (f.exactStatus === EXACT_TOO_MANY_DIGITS) return t('exactDigits', FIELD_NAMES[language][f.exactField]);
  if (f.exactStatus === EXACT_EXPONENT) return t('exactExponent', FIELD_NAMES[language][f.exactField]);
  if (f.exactStatus !== 0) return t('exactLarge');
  return f.exact;
}

function noteText(f, number) {
  if (f.same || f.exactStatus !== 0) return '';
  if (!number) return t('noWindowNumber', f.exact);
  if (f.difference.startsWith('-')) return t('less', f.difference.slice(1));
  return t('more', f.difference);
}

function renderResults(f) {
  const number = f.shown !== SHOWN_INFINITE && f.shown !== SHOWN_NOT_A_NUMBER;
  setText(field('return'), f.result);
  put('return-words', number ? '' : t(f.shown === SHOWN_INFINITE ? 'infinite' : 'notANumber'));
  setText(field('total'), f.totalStatus === 0 ? f.total : t('none'));
  setText(field('exact'), exactText(f));
  for (const [name, shown] of [['return', number], ['total', f.totalStatus === 0], ['exact', f.exactStatus === 0]])
    setHidden(field(name).nextElementSibling, !shown);  // the unit
  const note = noteText(f, number);
  setText(field('note-text'), note);
  setHidden(field('note'), note === '');
}

function renderTerms(f) {
  field('terms').querySelectorAll('tbody tr').forEach((row, k) => {
    setText(row.cells[0], t('termRow', row.dataset.days));
    setText(row.cells[1], f.terms[k]);
  });
}

export function render() {
  if (!figures) return;
  FIELDS.forEach((name, i) => put(`read-${name}`, hintOf(i)));
  renderResults(figures);
  renderTerms(figures);
}

// What a screen reader is told once the typing has paused (or at once, on Enter).
export function announce() {
  if (!figures || faceBroken) return;
  const f = figures;
  let said = t('announce', f.result, f.totalStatus === 0 ? f.total : t('none'));
  if (!field('note').hidden) said += ` ${field('note-text').textContent}`;
  if (said === announced) return;
  announced = said;
  announcer.textContent = said;
}

// A field that takes the focus has its whole text selected, so that the first key typed
// replaces it; a press that focuses a field does not unselect it on release.
function listenToBox(box, i, { edited, entered }) {
  box.addEventListener('focus', () => box.select());
  box.addEventListener('mousedown', () => {
    if (document.activeElement !== box) selecting = box;
  });
  box.addEventListener('mouseup', (event) => {
    if (selecting !== box) return;
    selecting = null;
    event.preventDefault();
    box.select();
  });
  box.addEventListener('input', () => {
    compute(i);
    edited();
  });
  box.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    compute(i);
    entered();
  });
}

// The fields' keys: every edit computes; `edited` follows an edit, `entered` an Enter.
export function listenToFields(then) {
  boxes.forEach((box, i) => listenToBox(box, i, then));
}
