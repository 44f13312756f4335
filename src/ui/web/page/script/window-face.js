// The window face: the page's side of the web user-interface layer (ui/web/host.h). The
// controls that the module describes built as elements; what the edit boxes hold handed over as
// UTF-16 (the module makes GBK of it); what the module writes shown (GBK, decoded here); clicks,
// presses and Tab passed on; the website address opened in a new tab.
import { readRecord } from './record.js';
import { textAt, wasm, writeUnits } from './module.js';

const KIND_EDIT_BOX = 1;
const KIND_BUTTON = 2;
const KIND_LABEL = 3;
const ROLE_LINK = 4;  // ui::core::AccessibleRole::link
const DEFAULT_COLOUR = 0xffffffff;
const NARROW = 600;  // CSS pixels: below this width the calculator fills the width
const MARGIN = 16;   // the page's margin on either side
const FRAME = 1;     // the window's frame around the client area
const TEXT_ALIGN = ['left', 'center', 'right'];
const FLEX_ALIGN = ['flex-start', 'center', 'flex-end'];

const client = document.getElementById('quenvar-client');
const controls = [];  // elements by record index
const kinds = [];
let ended = false;
let reported = false;
let windowStarted = false;
let clientWidth = 0;
let clientHeight = 0;
let scale = 1;
let pending = '';  // the text being handed over between text_length and read_text

const px = (n) => `calc(var(--k) * ${n}px)`;
const colour = (bgr) => {
  const c = bgr >>> 0;
  return `rgb(${c & 255}, ${(c >>> 8) & 255}, ${(c >>> 16) & 255})`;
};

export const windowEnded = () => ended;
export const windowReported = () => reported;

// ---- The report of a program that cannot go on ----------------------------------------------

function reportPart(tag, className, id, text) {
  const el = document.createElement(tag);
  el.className = className;
  el.id = id;
  el.textContent = text;
  return el;
}

export function showReport(caption, text) {
  reported = true;
  ended = true;
  client.remove();  // the window is gone with the program
  const box = document.createElement('div');
  box.className = 'report';
  box.setAttribute('role', 'alertdialog');
  box.setAttribute('aria-labelledby', 'quenvar-report-caption');
  box.setAttribute('aria-describedby', 'quenvar-report-text');
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.textContent = '确定';
  ok.addEventListener('click', () => box.remove());
  box.append(reportPart('div', 'report-caption', 'quenvar-report-caption', caption),
             reportPart('div', 'report-text', 'quenvar-report-text',
                        text.replace(/\r\n/g, '\n').replace(/\n+$/, '')),
             ok);
  document.getElementById('quenvar-window').after(box);
  ok.focus();
}

// Runs an entry point of the module. A trap ends the program: after the module's own report
// (the fatal-error path traps once it has shown it), or with the bare report.
export function call(entry) {
  if (ended) return undefined;
  try {
    return entry();
  } catch (error) {
    ended = true;
    if (!reported) showReport('错误', '运行时出错!');
    if (!(error instanceof WebAssembly.RuntimeError)) throw error;
    return undefined;
  }
}

// ---- The controls ---------------------------------------------------------------------------

function editBox(c, text, accessible) {
  const el = document.createElement('input');
  el.type = c.password ? 'password' : 'text';
  el.readOnly = c.read_only !== 0;
  if (c.max_length > 0) el.maxLength = c.max_length;
  el.value = text;
  el.spellcheck = false;
  el.autocomplete = 'off';
  el.setAttribute('autocapitalize', 'off');
  el.setAttribute('autocorrect', 'off');
  el.setAttribute('aria-label', accessible);
  el.style.textAlign = TEXT_ALIGN[c.horizontal_alignment] || 'left';
  return el;
}

function button(c, text, accessible) {
  const el = document.createElement('button');
  el.type = 'button';
  el.textContent = text;
  if (accessible !== text) el.setAttribute('aria-label', accessible);
  el.addEventListener('click', () => call(() => wasm.exports.quenvar_clicked(c.index)));
  return el;
}

// A link for a screen reader, as the window's accessible object says. Its activation (a click
// that no press of a real button came before: detail 0) is one press with no keys held at the
// label's top-left corner, the window's default action; a real press has raised the event
// already, on mousedown.
function makeLink(el, index) {
  el.setAttribute('role', 'link');
  el.addEventListener('click', (event) => {
    if (event.detail === 0) call(() => wasm.exports.quenvar_left_button_down(index, 0, 0, 0));
  });
}

function label(c, text) {
  const el = document.createElement('div');
  el.className = 'label';
  el.textContent = text;
  el.style.justifyContent = FLEX_ALIGN[c.horizontal_alignment] || 'flex-start';
  el.style.alignItems = FLEX_ALIGN[c.vertical_alignment] || 'center';
  if (c.role === ROLE_LINK) makeLink(el, c.index);
  return el;
}

function place(el, c) {
  el.classList.add('control');
  el.dataset.name = textAt(c.name, c.name_length);
  el.style.left = px(c.left);
  el.style.top = px(c.top);
  el.style.width = px(c.width);
  el.style.height = px(c.height);
  el.style.zIndex = String(c.stack);
  if ((c.text_colour >>> 0) !== DEFAULT_COLOUR) el.style.color = colour(c.text_colour);
  if ((c.back_colour >>> 0) !== DEFAULT_COLOUR) el.style.backgroundColor = colour(c.back_colour);
  if (c.kind !== KIND_LABEL) {
    el.tabIndex = -1;  // the window is one stop in the page's order (makeEntry)
    el.disabled = c.disabled !== 0;
  }
  if (!c.visible) el.hidden = true;
}

function element(c) {
  const text = c.text !== 0 ? textAt(c.text, c.text_length) : '';
  const accessible = textAt(c.accessible_name, c.accessible_name_length);
  if (c.kind === KIND_EDIT_BOX) return editBox(c, text, accessible);
  if (c.kind === KIND_BUTTON) return button(c, text, accessible);
  return label(c, text);
}

// ---- Events ---------------------------------------------------------------------------------

// The left button down over a control: the module's left-button-pressed event, with the point
// in the control's client coordinates. The second press of a double-click is a double-click,
// not a press. Labels take no focus from any button, like the window's.
function onPress(event, index) {
  if (kinds[index] === KIND_LABEL) event.preventDefault();
  if (event.button !== 0 || (event.detail > 0 && event.detail % 2 === 0)) return;
  const x = Math.floor(event.offsetX / scale);
  const y = Math.floor(event.offsetY / scale);
  const keys = (event.ctrlKey ? 1 : 0) + (event.shiftKey ? 2 : 0) + (event.altKey ? 4 : 0);
  const passes = call(() => wasm.exports.quenvar_left_button_down(index, x, y, keys));
  if (passes === 0) event.preventDefault();
}

function focusControl(index) {
  const el = controls[index];
  el.focus({ preventScroll: true });
  // A box reached by the keyboard has its whole content selected.
  if (kinds[index] === KIND_EDIT_BOX) el.select();
}

// The window's tab stops in its tab order, first to last.
function tabStops() {
  const stops = [];
  let stop = call(() => wasm.exports.quenvar_next_tab_stop(-1, 1));
  while (stop !== undefined && stop >= 0 && !stops.includes(stop)) {
    stops.push(stop);
    stop = call(() => wasm.exports.quenvar_next_tab_stop(stop, 1));
  }
  return stops;
}

// In the browser's own order the window is one stop: the box that has the focus last (the
// window's tab order is the module's, inside). So the browser's Tab from the window's edge
// goes past it, to what stands before or after the window on the page.
let entry = null;
function makeEntry(el) {
  if (entry === el) return;
  if (entry) entry.tabIndex = -1;
  entry = el;
  el.tabIndex = 0;
}

// The window's own keys: Tab and Shift+Tab go through the window's tab order, and leave it
// from its last stop and its first; F6 (Shift+F6 too) leaves it at once, for the face switch
// (the page says so under the window). Esc stays the window's: it closes nothing on the page,
// and a browser gives it to its own menus first. Enter does nothing of the window's (a focused button does not take
// it as a click either).
function onKey(event) {
  if (ended || event.isComposing) return;
  const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
  if (event.key === 'Tab' && plain) {
    const current = controls.indexOf(document.activeElement);
    const stops = tabStops();
    const edge = event.shiftKey ? stops[0] : stops[stops.length - 1];
    if (current >= 0 && current === edge) return;  // the browser's Tab: out of the window
    event.preventDefault();
    const next = call(() => wasm.exports.quenvar_next_tab_stop(current, event.shiftKey ? 0 : 1));
    if (next !== undefined && next >= 0) focusControl(next);
  } else if (event.key === 'F6' && plain) {
    event.preventDefault();
    document.getElementById('face-switch').focus();
  } else if (event.key === 'Enter' && event.target instanceof HTMLButtonElement) {
    event.preventDefault();
  }
}

// Tab from before the window comes into it at its first stop, Shift+Tab from after it at its
// last, whatever box the browser's own order would reach first.
let tabbing = null;  // the Tab key going down outside the window: 'forward' or 'back'
function onPageKey(event) {
  tabbing = event.key === 'Tab' && !client.contains(event.target) ? (event.shiftKey ? 'back' : 'forward') : null;
}
// Left for the page, the window's first stop is its stop in the page's order again: the way in
// by Tab from before it, whichever way the window was left (Tab from its end, Shift+Tab from its
// start or F6 all lead on to what comes before it, round the page).
function onLeave(event) {
  if (ended || client.contains(event.relatedTarget)) return;
  const first = call(() => wasm.exports.quenvar_next_tab_stop(-1, 1));
  if (first !== undefined && first >= 0 && controls[first]) makeEntry(controls[first]);
}

function onEnter(event) {
  const index = controls.indexOf(event.target);
  if (index >= 0 && kinds[index] !== KIND_LABEL) makeEntry(event.target);
  if (tabbing === null || ended || client.contains(event.relatedTarget)) return;
  const way = tabbing;
  tabbing = null;
  const stops = tabStops();
  const stop = way === 'back' ? stops[stops.length - 1] : stops[0];
  if (stop !== undefined && controls[stop] !== event.target) focusControl(stop);
}

// On a narrow screen the calculator fills the width, every place and size scaled alike.
function layout() {
  if (clientWidth === 0) return;
  const width = document.documentElement.clientWidth;
  scale = width < NARROW ? (width - 2 * (MARGIN + FRAME)) / clientWidth : 1;
  client.style.setProperty('--k', String(scale));
}

// ---- What the module asks of the page (imports of "quenvar") --------------------------------

function hostWindow(titlePtr, titleLength, width, height, back) {
  clientWidth = width;
  clientHeight = height;
  client.setAttribute('aria-label', textAt(titlePtr, titleLength));
  client.style.width = px(width);
  client.style.height = px(height);
  if ((back >>> 0) !== DEFAULT_COLOUR) client.style.backgroundColor = colour(back);
}

function hostControl(ptr) {
  const c = readRecord(wasm.memory, ptr, 'HostControl');
  const el = element(c);
  place(el, c);
  el.addEventListener('mousedown', (event) => onPress(event, c.index));
  controls[c.index] = el;
  kinds[c.index] = c.kind;
  client.append(el);  // called in creation order: the order of the document, too
  if (c.kind === KIND_EDIT_BOX) el.setSelectionRange(0, 0);
}

function hostShow(focus) {
  client.hidden = false;
  layout();
  const first = call(() => wasm.exports.quenvar_next_tab_stop(-1, 1));
  if (first !== undefined && first >= 0) makeEntry(controls[first]);
  if (focus >= 0) controls[focus].focus({ preventScroll: true });
}

function hostTextLength(index) {
  const el = controls[index];
  pending = kinds[index] === KIND_EDIT_BOX ? el.value : el.textContent;
  return pending.length;
}

function hostReadText(index, ptr) {
  writeUnits(ptr, pending);
  pending = '';
}

function hostWriteText(index, ptr, length) {
  const el = controls[index];
  const text = textAt(ptr, length);
  if (kinds[index] !== KIND_EDIT_BOX) {
    el.textContent = text;
    return;
  }
  el.value = text;
  // As an edit box does after its text is set: the caret before the first character.
  if (document.activeElement === el) el.setSelectionRange(0, 0);
  el.scrollLeft = 0;
}

function hostOpenAddress(ptr, length) {
  const address = textAt(ptr, length);
  if (!/^https?:\/\//i.test(address)) return;
  const link = document.createElement('a');
  link.href = address;
  link.target = '_blank';
  link.rel = 'noopener';
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
}

function hostFatal(captionPtr, captionLength, textPtr, textLength) {
  showReport(textAt(captionPtr, captionLength), textAt(textPtr, textLength));
}

export const host = {
  window: hostWindow,
  control: hostControl,
  show: hostShow,
  text_length: hostTextLength,
  read_text: hostReadText,
  write_text: hostWriteText,
  open_address: hostOpenAddress,
  fatal: hostFatal,
};

// Starts the window's program, once: the window face shown for the first time.
export function startWindow() {
  if (windowStarted) return;
  windowStarted = true;
  call(() => wasm.exports.quenvar_main());
}

export function listenToWindow() {
  client.addEventListener('keydown', onKey, true);
  document.addEventListener('keydown', onPageKey, true);
  document.addEventListener('keyup', () => { tabbing = null; }, true);
  client.addEventListener('focusin', onEnter);
  client.addEventListener('focusout', onLeave);
  // A press on the window's background moves no focus.
  client.addEventListener('mousedown', (event) => {
    if (event.target === client) event.preventDefault();
  });
  // Nor does the middle button paste into the focused box when it is released elsewhere (as
  // browsers on Linux do): only a box pasted into with it takes the text.
  client.addEventListener('mouseup', (event) => {
    if (event.button === 1 && !(event.target instanceof HTMLInputElement)) event.preventDefault();
  });
  // What lies outside the client area stays out of sight: the area never scrolls.
  client.addEventListener('scroll', () => {
    client.scrollTop = 0;
    client.scrollLeft = 0;
  });
  window.addEventListener('resize', layout);
  // The page going away for good ends the program (a page kept for the back button may return).
  window.addEventListener('pagehide', (event) => {
    if (!event.persisted && windowStarted) call(() => wasm.exports.quenvar_unload());
  });
}
