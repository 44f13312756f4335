// The last calculations, kept in this browser only (localStorage), newest first; each reopens
// its inputs. Nothing of it leaves the browser.
import { compute, currentFigures } from './calculator-face.js';
import { boxes, field, values } from './fields.js';
import { t } from './words.js';

const STORED = 'quenvar-history';
const KEPT = 20;
const LONGEST = 100;  // characters of a field's text kept; a longer calculation is not kept

const list = field('history');
const empty = field('history-empty');
const clearButton = document.querySelector('[data-action="clear-history"]');
let entries = [];

function load() {
  try {
    const kept = JSON.parse(localStorage.getItem(STORED) ?? '[]');
    return Array.isArray(kept) ? kept.filter((e) => Array.isArray(e?.texts) && e.texts.length === 3) : [];
  } catch {
    return [];
  }
}

function store() {
  try {
    if (entries.length) localStorage.setItem(STORED, JSON.stringify(entries));
    else localStorage.removeItem(STORED);
  } catch {
    // not kept: the list holds for this page
  }
}

function item(entry, reopen) {
  const li = document.createElement('li');
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'history-item';
  button.textContent = `${t('historyItem', ...entry.texts)} → ${entry.result}`;
  button.addEventListener('click', () => reopen(entry));
  li.append(button);
  return li;
}

let reopenEntry = () => {};

export function renderHistory() {
  list.replaceChildren(...entries.map((e) => item(e, reopenEntry)));
  empty.hidden = entries.length > 0;
  clearButton.hidden = entries.length === 0;
}

// The calculation now in the fields, once it stands: kept first, unless it is already.
export function keepCalculation() {
  const figures = currentFigures();
  if (!figures || figures.moneyShown === 3) return;
  const texts = values();
  if (texts.some((text) => text.length > LONGEST)) return;
  const result = field('return').textContent;
  if (entries.length && entries[0].texts.every((text, i) => text === texts[i])) return;
  entries = [{ texts, result }, ...entries.filter((e) => e.texts.some((text, i) => text !== texts[i]))].slice(0, KEPT);
  store();
  renderHistory();
}

// `settled()` follows a reopened calculation.
export function listenToHistory(settled) {
  entries = load();
  reopenEntry = (entry) => {
    entry.texts.forEach((text, i) => { boxes[i].value = text; });
    compute();
    settled();
  };
  clearButton.addEventListener('click', () => {
    entries = [];
    store();
    renderHistory();
  });
  renderHistory();
}
