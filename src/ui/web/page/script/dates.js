// The dates beside the days: a start date and a maturity date; both set give the days between
// them (actual days, a year of 365), and days typed move the maturity date. Only whole days are
// counted here, as dates are: the module computes every figure.
import { compute, currentFigures } from './calculator-face.js';
import { boxes, field } from './fields.js';

const DAY = 86_400_000;  // ms
const DAYS = 1;          // the field's index
const MAX_DAYS = 1_000_000;

const start = field('start');
const maturity = field('maturity');

// A date input's value ("2024-02-28") as whole days since 1970-01-01, or null.
function dayOf(input) {
  const m = /^(\d{4,})-(\d{2})-(\d{2})$/.exec(input.value);
  return m ? Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])) / DAY : null;
}

const dateOf = (day) => new Date(day * DAY).toISOString().slice(0, 10);

// The days field as a whole number of days, as the face read it, or null.
function typedDays() {
  const figures = currentFigures();
  const r = figures && figures.fields[DAYS];
  if (!r || r.person > 1) return null;
  const text = r.person === 1 ? r.plain : boxes[DAYS].value.trim();
  if (!/^\+?\d+$/.test(text)) return null;
  const n = Number(text);
  return n <= MAX_DAYS ? n : null;
}

// Both dates set: the days between them.
function datesChanged(then) {
  const from = dayOf(start);
  const to = dayOf(maturity);
  if (from === null || to === null) {
    const n = typedDays();
    if (from !== null && n !== null) maturity.value = dateOf(from + n);
    else if (to !== null && n !== null) start.value = dateOf(to - n);
    return;
  }
  boxes[DAYS].value = String(to - from);
  compute(DAYS);
  then(DAYS);
}

// The days typed: the maturity date follows the start date by as many.
export function daysTyped() {
  const from = dayOf(start);
  const n = typedDays();
  if (from !== null && n !== null) maturity.value = dateOf(from + n);
}

export function clearDates() {
  start.value = '';
  maturity.value = '';
}

// `then(i)` follows a change of field i made from the dates.
export function listenToDates(then) {
  start.addEventListener('change', () => datesChanged(then));
  maturity.addEventListener('change', () => datesChanged(then));
}
