// The calculator face: three fields, the figures of calc/figures.h for them (through
// app/web_face.h) and the words around the figures. Every figure is a text the module writes;
// this script only places it.
import { FIELDS, boxes, field } from './fields.js';
import { figuresOf } from './figures.js';
import { readRecord } from './record.js';
import { textAt, wasm, writeUnits } from './module.js';
import { FIELD_NAMES, language, t } from './words.js';

const KIND = { number: 0, blank: 1, noNumber: 2, ignored: 3, long: 4, infinite: 5, vanishing: 6 };
const SHOWN_INFINITE = 1;
const SHOWN_NOT_A_NUMBER = 2;
const EXACT_TOO_MANY_DIGITS = 1;
const EXACT_EXPONENT = 2;
const SHOWN_IGNORED = 16;  // characters of ignored text quoted in a hint
const PERSON = { asTyped: 0, readAs: 1, unreadable: 2, empty: 3 };  // calc::PersonText::Kind
const MONEY = { money: 0, windowText: 1, noNumber: 2, notRead: 3 };  // app::FaceRecord::money_shown
const DASH = '—';

const calculatorFace = document.getElementById('calculator-face');
const announcer = document.getElementById('announce');
const oneColumn = matchMedia('(max-width: 759px)');  // the phone's layout: results below the fields
const read = [null, null, null];  // the text of each field as the module last read it
let figures = null;
let faceBroken = false;
let alertBox = null;  // what says why the figures are not those of the fields, while it holds
const short = new Set();  // the fields that the module had no room for
let announced = '';
let selecting = null;  // a field focused by a press, whose text the release must not unselect

export const faceStopped = () => faceBroken;

// A field's text that the module has no room for. The module keeps the field's last text, and
// the field is read again when its text changes (or the next time any field does).
class NoRoom extends Error {
  constructor(field, n) {
    super(`no memory for ${n} characters`);
    this.field = field;
  }
}

// The module reads a field's text only when it has changed since it last read it. A field's
// text is taken from the page once (a long one is costly to copy).
function readField(i) {
  const text = boxes[i].value;
  if (read[i] === text) return;
  const n = text.length;
  if (n > 0) {
    const at = wasm.exports.quenvar_face_units(n);
    if (at === 0) throw new NoRoom(i, n);
    writeUnits(at, text);
  }
  wasm.exports.quenvar_face_read(i, n);
  read[i] = text;
}

function showAlert(error) {
  if (!alertBox) {
    alertBox = document.createElement('p');
    alertBox.className = 'error';
    alertBox.setAttribute('role', 'alert');
    calculatorFace.querySelector('.results').prepend(alertBox);
  }
  alertBox.textContent = t('failed', error && error.message ? error.message : String(error));
}

function clearAlert() {
  if (!alertBox) return;
  alertBox.remove();
  alertBox = null;
}

// Any failure but a lack of room stops the face.
export function faceFailed(error) {
  faceBroken = true;
  showAlert(error);
}

// Reads the field `changed`, or all of them, and any that the module had no room for before;
// returns the last lack of room, if any.
function readFields(changed) {
  let noRoom = null;
  FIELDS.forEach((_, i) => {
    if (changed >= 0 && changed !== i && !short.has(i)) return;
    try {
      readField(i);
      short.delete(i);
    } catch (error) {
      if (!(error instanceof NoRoom)) throw error;
      short.add(i);
      noRoom = error;
    }
  });
  return noRoom;
}

// The figures after a change to the field `changed`, or to any of them. A lack of room is said
// (and the figures left as they were) until the fields fit again; any other failure stops the
// face.
export function compute(changed = -1) {
  if (faceBroken) return;
  try {
    const noRoom = readFields(changed);
    if (noRoom) {
      showAlert(noRoom);
      return;
    }
    figures = figuresOf(readRecord(wasm.memory, wasm.exports.quenvar_face_figures(), 'FaceRecord'), textAt);
  } catch (error) {
    faceFailed(error);
    return;
  }
  clearAlert();
  render();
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

// What the face read in a field: the plain text it computed with, where that is not the text
// typed; or why it reads nothing, the field then marked invalid.
function renderField(name, i) {
  const r = figures.fields[i];
  const invalid = r.person === PERSON.unreadable || r.person === PERSON.empty;
  const box = boxes[i];
  if (invalid !== (box.getAttribute('aria-invalid') === 'true')) {
    if (invalid) box.setAttribute('aria-invalid', 'true');
    else box.removeAttribute('aria-invalid');
  }
  put(`plain-${name}`, r.person === PERSON.readAs && r.plain !== '' ? t('readAs', r.plain) : '');
  put(`error-${name}`, r.person === PERSON.unreadable ? t('notRead') : r.person === PERSON.empty ? t('empty') : '');
  put(`read-${name}`, invalid ? '' : hintOf(i));
}

function exactText(f) {
  if (f.exactStatus === EXACT_TOO_MANY_DIGITS) return t('exactDigits', FIELD_NAMES[language][f.exactField]);
  if (f.exactStatus === EXACT_EXPONENT) return t('exactExponent', FIELD_NAMES[language][f.exactField]);
  if (f.exactStatus !== 0) return t('exactLarge');
  return f.exactMoney || f.exact;
}

function noteText(f, number) {
  if (f.same || f.exactStatus !== 0 || f.moneyShown === MONEY.notRead) return '';
  if (!number) return t('noWindowNumber', f.exactMoney || f.exact);
  if (f.difference.startsWith('-')) return t('less', f.difference.slice(1));
  return t('more', f.difference);
}

// The figures as shown: money where the record has it, the window's own text where it has none
// (a return too large for cents, or no number), a dash where a field is not read.
function shownFigures(f) {
  const read = f.moneyShown !== MONEY.notRead;
  const number = read && f.shown !== SHOWN_INFINITE && f.shown !== SHOWN_NOT_A_NUMBER;
  const total = f.totalStatus === 0 && read;
  return {
    read, number, total,
    result: read ? f.resultMoney || f.result : DASH,
    totalText: !read ? DASH : total ? f.totalMoney || f.total : t('none'),
    exact: read ? exactText(f) : DASH,
    exactTotal: read && f.exactTotalMoney ? f.exactTotalMoney : read ? t('none') : DASH,
  };
}

function returnWords(f, s) {
  if (!s.read) return '';
  if (!s.number) return t(f.shown === SHOWN_INFINITE ? 'infinite' : 'notANumber');
  return f.moneyShown === MONEY.windowText ? t('windowDigits') : '';
}

function renderResults(f) {
  const s = shownFigures(f);
  setText(field('return'), s.result);
  put('return-words', returnWords(f, s));
  setText(field('total'), s.totalText);
  setText(field('exact'), s.exact);
  setText(field('exact-total'), s.exactTotal);
  const units = [['return', s.number], ['total', s.total], ['exact', s.read && f.exactStatus === 0],
                 ['exact-total', s.read && f.exactTotalMoney !== '']];
  for (const [name, shown] of units) setHidden(field(name).nextElementSibling, !shown);
  const differ = s.read && !f.same;
  setHidden(field('exact-side'), !differ);
  field('figures').classList.toggle('differ', differ);
  setText(field('total-label'), t(differ ? 'sideTotal' : 'total'));
  const note = noteText(f, s.number);
  setText(field('note-text'), note);
  setHidden(field('note'), note === '');
  setText(field('sticky'), t('sticky', s.result, s.totalText));
}

function renderTerms(f) {
  const read = f.moneyShown !== MONEY.notRead;
  field('terms').querySelectorAll('tbody tr').forEach((row, k) => {
    setText(row.cells[0], t('termRow', row.dataset.days));
    setText(row.cells[1], read ? f.termMoney[k] || f.terms[k] : DASH);
    setText(row.cells[2], read && f.termTotalMoney[k] ? f.termTotalMoney[k] : DASH);
  });
}

export function render() {
  if (!figures) return;
  FIELDS.forEach((name, i) => renderField(name, i));
  renderResults(figures);
  renderTerms(figures);
}

export const currentFigures = () => figures;

// The fields not read, as a sentence names them.
function notRead(f) {
  const said = [];
  f.fields.forEach((r, i) => {
    const name = FIELD_NAMES[language][i];
    if (r.person === PERSON.unreadable) said.push(t('notReadField', name));
    else if (r.person === PERSON.empty) said.push(t('emptyField', name));
  });
  return said;
}

// What a screen reader is told once the typing has paused (or at once, on Enter): never a unit
// after what is not a number.
function announcement(f) {
  const s = shownFigures(f);
  if (!s.read) return t('announceNotRead', notRead(f));
  if (!s.number) return t('announceNoNumber', returnWords(f, s));
  return s.total ? t('announce', s.result, s.totalText) : t('announceNoTotal', s.result);
}

export function announce() {
  if (!figures || faceBroken) return;
  let said = announcement(figures);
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
    edited(i);
  });
  box.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    compute(i);
    entered(i);
    if (!oneColumn.matches) return;
    box.blur();  // the keyboard closes
    calculatorFace.querySelector('.results').scrollIntoView({ block: 'start' });
  });
}

// The fields' keys: every edit computes; `edited(i)` follows an edit of field i, `entered(i)`
// an Enter in it.
export function listenToFields(then) {
  boxes.forEach((box, i) => listenToBox(box, i, then));
}
