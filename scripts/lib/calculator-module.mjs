// The page's module under Node: the WebAssembly module taken out of quenvar.html (gzip, base64)
// and run with a host that keeps the controls in memory, as the headless layer does for the
// Windows program's tests. What the page would build is recorded: the window, each control as
// the module describes it, the focus it is shown with, the addresses it asks to open.
import { readFileSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';

import { recordReader, recordsOfModule } from '../../src/ui/web/page/script/record-reader.js';

const MODULE = /<script type="application\/octet-stream" id="quenvar-module"[^>]*>([\s\S]*?)<\/script>/;

export function moduleOfPage(pagePath) {
  const match = readFileSync(pagePath, 'utf8').match(MODULE);
  if (!match) throw new Error(`${pagePath}: no module inside`);
  return gunzipSync(Buffer.from(match[1].replace(/\s+/g, ''), 'base64'));
}

export const KINDS = { 1: 'edit box', 2: 'button', 3: 'label' };
// ui::core::AccessibleRole, as a screen reader hears it.
export const ROLES = { 0: 'window', 1: 'editable text', 2: 'push button', 3: 'static text', 4: 'link' };

export async function loadCalculator(bytes) {
  const gbk = new TextDecoder('gbk');
  let memory = null;
  let readRecord = null;
  let pending = '';
  const state = { window: null, controls: [], created: [], shown: null, addresses: [], reports: [] };
  const textAt = (ptr, length) => gbk.decode(new Uint8Array(memory.buffer, ptr, length));
  const host = {
    window(titlePtr, titleLength, width, height, back) {
      state.window = { title: textAt(titlePtr, titleLength), width, height, back: back >>> 0 };
    },
    control(ptr) {
      const c = readRecord(memory, ptr, 'HostControl');
      const control = {
        index: c.index, kind: KINDS[c.kind], left: c.left, top: c.top, width: c.width, height: c.height,
        stack: c.stack, tabStop: c.tab_stop === 1, visible: c.visible === 1, disabled: c.disabled === 1,
        name: textAt(c.name, c.name_length), text: c.text !== 0 ? textAt(c.text, c.text_length) : '',
        accessibleName: textAt(c.accessible_name, c.accessible_name_length), role: ROLES[c.role],
      };
      state.controls[control.index] = control;
      state.created.push(control.name);
    },
    show(focus) { state.shown = { focus }; },
    text_length(index) {
      pending = state.controls[index].text;
      return pending.length;
    },
    read_text(index, ptr) {
      const units = new Uint16Array(memory.buffer, ptr, pending.length);
      for (let i = 0; i < pending.length; ++i) units[i] = pending.charCodeAt(i);
    },
    write_text(index, ptr, length) { state.controls[index].text = textAt(ptr, length); },
    open_address(ptr, length) { state.addresses.push(textAt(ptr, length)); },
    fatal(captionPtr, captionLength, textPtr, textLength) {
      state.reports.push({ caption: textAt(captionPtr, captionLength), text: textAt(textPtr, textLength) });
    },
  };
  const { instance } = await WebAssembly.instantiate(bytes, { quenvar: host });
  const x = instance.exports;
  memory = x.memory;
  x._initialize();
  readRecord = recordReader(recordsOfModule(x));
  x.quenvar_main();

  const indexOf = (name) => {
    const i = state.controls.findIndex((c) => c && c.name === name);
    if (i < 0) throw new Error(`no control ${name}`);
    return i;
  };
  return {
    state,
    exports: x,
    control: (name) => state.controls[indexOf(name)],
    text: (name) => state.controls[indexOf(name)].text,
    set(name, text) { state.controls[indexOf(name)].text = text; },
    click(name) { x.quenvar_clicked(indexOf(name)); },
    press(name, px, py, keys) { return x.quenvar_left_button_down(indexOf(name), px, py, keys); },
    nextTabStop(name, forward) {
      const next = x.quenvar_next_tab_stop(name === null ? -1 : indexOf(name), forward ? 1 : 0);
      return next < 0 ? null : state.controls[next].name;
    },
    // Types the three inputs (null keeps a box as it is), clicks 计算, returns 编辑框4 and 编辑框5.
    calculate(amount, days, rate) {
      if (amount !== null) this.set('编辑框1', amount);
      if (days !== null) this.set('编辑框2', days);
      if (rate !== null) this.set('编辑框3', rate);
      this.click('按钮1');
      return [this.text('编辑框4'), this.text('编辑框5')];
    },
  };
}
