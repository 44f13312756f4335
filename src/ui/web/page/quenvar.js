// Quenvar in the browser: the page's side of the web user-interface layer (src/ui/web/host.h).
//
// The calculator itself is the WebAssembly module inlined in the page (gzip, base64): the same
// form description, Calculate handler, conversions and rounding as the Windows program. This
// script only gives the module what a window system would: it builds the controls that the
// module describes, hands over what the edit boxes hold (UTF-16; the module makes GBK of it),
// shows what the module writes (GBK, decoded here), passes clicks, presses and Tab on, and
// opens the website address in a new tab. It sends nothing anywhere.
'use strict';
(() => {
  const KIND_EDIT_BOX = 1;
  const KIND_BUTTON = 2;
  const KIND_LABEL = 3;
  const ROLE_LINK = 4;  // ui::core::AccessibleRole::link
  const DEFAULT_COLOUR = 0xffffffff;
  const NARROW = 600;  // CSS pixels: below this width the calculator fills the width
  const MARGIN = 16;   // the page's margin on either side
  const FRAME = 1;     // the window's frame around the client area

  const client = document.getElementById('quenvar-client');
  const gbk = new TextDecoder('gbk');
  const controls = [];  // elements by record index
  const kinds = [];
  let exports = null;
  let memory = null;
  let ended = false;
  let reported = false;
  let clientWidth = 0;
  let clientHeight = 0;
  let scale = 1;
  let pending = '';  // the text being handed over between text_length and read_text

  const bytesAt = (ptr, length) => new Uint8Array(memory.buffer, ptr, length);
  const textAt = (ptr, length) => gbk.decode(bytesAt(ptr, length));
  const px = (n) => `calc(var(--k) * ${n}px)`;
  const colour = (bgr) => {
    const c = bgr >>> 0;
    return `rgb(${c & 255}, ${(c >>> 8) & 255}, ${(c >>> 16) & 255})`;
  };

  // ---- The report of a program that cannot go on ---------------------------------------------

  function showReport(caption, text) {
    reported = true;
    ended = true;
    client.remove();  // the window is gone with the program
    const box = document.createElement('div');
    box.className = 'report';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-labelledby', 'quenvar-report-caption');
    box.setAttribute('aria-describedby', 'quenvar-report-text');
    const title = document.createElement('div');
    title.className = 'report-caption';
    title.id = 'quenvar-report-caption';
    title.textContent = caption;
    const body = document.createElement('div');
    body.className = 'report-text';
    body.id = 'quenvar-report-text';
    body.textContent = text.replace(/\r\n/g, '\n').replace(/\n+$/, '');
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.textContent = '确定';
    ok.addEventListener('click', () => box.remove());
    box.append(title, body, ok);
    document.getElementById('quenvar-window').after(box);
    ok.focus();
  }

  // Runs an entry point of the module. A trap ends the program: after the module's own report
  // (the fatal-error path traps once it has shown it), or with the bare report.
  function call(entry) {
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

  // ---- What the module asks of the page (imports of "quenvar") -------------------------------

  const host = {
    window(titlePtr, titleLength, width, height, back) {
      clientWidth = width;
      clientHeight = height;
      client.setAttribute('aria-label', textAt(titlePtr, titleLength));
      client.style.width = px(width);
      client.style.height = px(height);
      if ((back >>> 0) !== DEFAULT_COLOUR) client.style.backgroundColor = colour(back);
    },

    control(ptr) {
      const f = new Int32Array(memory.buffer, ptr, 24);
      const [index, kind, left, top, width, height, stack, tabStop, visible, disabled,
             textColour, backColour, hAlign, vAlign, readOnly, password, maxLength,
             namePtr, nameLength, textPtr, textLength, accessiblePtr, accessibleLength,
             role] = f;
      const name = textAt(namePtr, nameLength);
      const text = textPtr !== 0 ? textAt(textPtr, textLength) : '';
      const accessible = textAt(accessiblePtr, accessibleLength);
      let el;
      if (kind === KIND_EDIT_BOX) {
        el = document.createElement('input');
        el.type = password ? 'password' : 'text';
        el.readOnly = readOnly !== 0;
        if (maxLength > 0) el.maxLength = maxLength;
        el.value = text;
        el.spellcheck = false;
        el.autocomplete = 'off';
        el.setAttribute('autocapitalize', 'off');
        el.setAttribute('autocorrect', 'off');
        el.setAttribute('aria-label', accessible);
        el.style.textAlign = ['left', 'center', 'right'][hAlign] || 'left';
      } else if (kind === KIND_BUTTON) {
        el = document.createElement('button');
        el.type = 'button';
        el.textContent = text;
        if (accessible !== text) el.setAttribute('aria-label', accessible);
        el.addEventListener('click', () => call(() => exports.quenvar_clicked(index)));
      } else {
        el = document.createElement('div');
        el.className = 'label';
        el.textContent = text;
        el.style.justifyContent = ['flex-start', 'center', 'flex-end'][hAlign] || 'flex-start';
        el.style.alignItems = ['flex-start', 'center', 'flex-end'][vAlign] || 'center';
        if (role === ROLE_LINK) {
          // A link for a screen reader, as the window's accessible object says. Its activation
          // (a click that no press of a real button came before: detail 0) is one press with no
          // keys held at the label's top-left corner, the window's default action; a real press
          // has raised the event already, on mousedown.
          el.setAttribute('role', 'link');
          el.addEventListener('click', (event) => {
            if (event.detail === 0) call(() => exports.quenvar_left_button_down(index, 0, 0, 0));
          });
        }
      }
      el.classList.add('control');
      el.dataset.name = name;
      el.style.left = px(left);
      el.style.top = px(top);
      el.style.width = px(width);
      el.style.height = px(height);
      el.style.zIndex = String(stack);
      if ((textColour >>> 0) !== DEFAULT_COLOUR) el.style.color = colour(textColour);
      if ((backColour >>> 0) !== DEFAULT_COLOUR) el.style.backgroundColor = colour(backColour);
      if (kind !== KIND_LABEL) {
        el.tabIndex = tabStop ? 0 : -1;
        el.disabled = disabled !== 0;
      }
      if (!visible) el.hidden = true;
      el.addEventListener('mousedown', (event) => onPress(event, index));
      controls[index] = el;
      kinds[index] = kind;
      client.append(el);  // called in creation order: the order of the document, too
      if (kind === KIND_EDIT_BOX) el.setSelectionRange(0, 0);
    },

    show(focus) {
      client.hidden = false;
      layout();
      if (focus >= 0) controls[focus].focus({ preventScroll: true });
    },

    text_length(index) {
      const el = controls[index];
      pending = kinds[index] === KIND_EDIT_BOX ? el.value : el.textContent;
      return pending.length;
    },

    read_text(index, ptr) {
      const units = new Uint16Array(memory.buffer, ptr, pending.length);
      for (let i = 0; i < pending.length; ++i) units[i] = pending.charCodeAt(i);
      pending = '';
    },

    write_text(index, ptr, length) {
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
    },

    open_address(ptr, length) {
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
    },

    fatal(captionPtr, captionLength, textPtr, textLength) {
      showReport(textAt(captionPtr, captionLength), textAt(textPtr, textLength));
    },
  };

  // ---- Events -------------------------------------------------------------------------------

  // The left button down over a control: the module's left-button-pressed event, with the
  // point in the control's client coordinates. The second press of a double-click is a
  // double-click, not a press. Labels take no focus from any button, like the window's.
  function onPress(event, index) {
    if (kinds[index] === KIND_LABEL) event.preventDefault();
    if (event.button !== 0 || (event.detail > 0 && event.detail % 2 === 0)) return;
    const x = Math.floor(event.offsetX / scale);
    const y = Math.floor(event.offsetY / scale);
    const keys = (event.ctrlKey ? 1 : 0) + (event.shiftKey ? 2 : 0) + (event.altKey ? 4 : 0);
    const passes = call(() => exports.quenvar_left_button_down(index, x, y, keys));
    if (passes === 0) event.preventDefault();
  }

  function focusControl(index) {
    const el = controls[index];
    el.focus({ preventScroll: true });
    // A box reached by the keyboard has its whole content selected.
    if (kinds[index] === KIND_EDIT_BOX) el.select();
  }

  // The window's own keys: Tab and Shift+Tab go round the tab order; Enter does nothing of the
  // window's (a focused button does not take it as a click either).
  client.addEventListener('keydown', (event) => {
    if (ended || event.isComposing) return;
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      const current = controls.indexOf(document.activeElement);
      const next = call(() => exports.quenvar_next_tab_stop(current, event.shiftKey ? 0 : 1));
      if (next !== undefined && next >= 0) focusControl(next);
    } else if (event.key === 'Enter' && event.target instanceof HTMLButtonElement) {
      event.preventDefault();
    }
  }, true);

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

  // On a narrow screen the calculator fills the width, every place and size scaled alike.
  function layout() {
    if (clientWidth === 0) return;
    const width = document.documentElement.clientWidth;
    scale = width < NARROW ? (width - 2 * (MARGIN + FRAME)) / clientWidth : 1;
    client.style.setProperty('--k', String(scale));
  }
  window.addEventListener('resize', layout);

  // The page going away for good ends the program (a page kept for the back button may return).
  window.addEventListener('pagehide', (event) => {
    if (!event.persisted) call(() => exports && exports.quenvar_unload());
  });

  // ---- The module ---------------------------------------------------------------------------

  function base64Bytes(text) {
    const binary = atob(text.replace(/\s+/g, ''));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // gzip (RFC 1952 around RFC 1951) for browsers without DecompressionStream; the result is
  // checked against the stored length and CRC-32.
  function gunzipInline(data) {
    if (data[0] !== 0x1f || data[1] !== 0x8b || data[2] !== 8) throw new Error('not gzip');
    const flags = data[3];
    let pos = 10;
    if (flags & 4) pos += 2 + (data[pos] | (data[pos + 1] << 8));
    if (flags & 8) while (data[pos++] !== 0);
    if (flags & 16) while (data[pos++] !== 0);
    if (flags & 2) pos += 2;
    const tail = data.length - 8;
    const word = (at) => (data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (data[at + 3] << 24)) >>> 0;
    const out = new Uint8Array(word(tail + 4));
    const length = inflate(bitReader(data, pos, tail), out);
    if (length !== out.length || crc32(out) !== word(tail)) throw new Error('gzip check failed');
    return out;
  }

  // The bits of data[pos..end), least significant first, and the bytes of stored blocks.
  function bitReader(data, pos, end) {
    let bitBuffer = 0;
    let bitCount = 0;
    return {
      bits(n) {
        while (bitCount < n) {
          if (pos >= end) throw new Error('gzip data cut short');
          bitBuffer |= data[pos++] << bitCount;
          bitCount += 8;
        }
        const v = bitBuffer & ((1 << n) - 1);
        bitBuffer >>>= n;
        bitCount -= n;
        return v;
      },
      // A stored block: the rest of the current byte dropped, its length, the bytes as they are.
      stored() {
        bitBuffer = 0;
        bitCount = 0;
        const length = data[pos] | (data[pos + 1] << 8);
        pos += 4;
        const bytes = data.subarray(pos, pos + length);
        pos += length;
        return bytes;
      },
    };
  }

  // Canonical Huffman codes as counts per length and symbols in code order.
  function huffman(lengths) {
    const counts = new Uint16Array(16);
    const offsets = new Uint16Array(16);
    const symbols = new Uint16Array(lengths.length);
    for (const l of lengths) counts[l]++;
    counts[0] = 0;
    for (let i = 1; i < 16; ++i) offsets[i] = offsets[i - 1] + counts[i - 1];
    for (let s = 0; s < lengths.length; ++s) if (lengths[s]) symbols[offsets[lengths[s]]++] = s;
    return { counts, symbols };
  }

  function decodeSymbol(reader, t) {
    let code = 0;
    let first = 0;
    let index = 0;
    for (let len = 1; len < 16; ++len) {
      code |= reader.bits(1);
      const count = t.counts[len];
      if (code - count < first) return t.symbols[index + (code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    throw new Error('bad Huffman code');
  }

  const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59,
                       67, 83, 99, 115, 131, 163, 195, 227, 258];
  const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                        5, 5, 5, 5, 0];
  const DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385,
                         513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
  const DISTANCE_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10,
                          10, 11, 11, 12, 12, 13, 13];
  const ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

  // The codes of a block of type 1.
  function fixedCodes() {
    const lengths = new Uint8Array(288 + 30);
    lengths.fill(8, 0, 144);
    lengths.fill(9, 144, 256);
    lengths.fill(7, 256, 280);
    lengths.fill(8, 280, 288);
    lengths.fill(5, 288);
    return { literals: huffman(lengths.subarray(0, 288)), distances: huffman(lengths.subarray(288)) };
  }

  // The codes of a block of type 2, read from its head.
  function dynamicCodes(reader) {
    const nlit = reader.bits(5) + 257;
    const ndist = reader.bits(5) + 1;
    const ncode = reader.bits(4) + 4;
    const codeLengths = new Uint8Array(19);
    for (let i = 0; i < ncode; ++i) codeLengths[ORDER[i]] = reader.bits(3);
    const lengthCodes = huffman(codeLengths);
    const lengths = new Uint8Array(nlit + ndist);
    for (let i = 0; i < nlit + ndist;) {
      const symbol = decodeSymbol(reader, lengthCodes);
      if (symbol < 16) {
        lengths[i++] = symbol;
        continue;
      }
      let repeat = 0;
      let value = 0;
      if (symbol === 16) {
        if (i === 0) throw new Error('bad gzip data');
        value = lengths[i - 1];
        repeat = 3 + reader.bits(2);
      } else if (symbol === 17) {
        repeat = 3 + reader.bits(3);
      } else {
        repeat = 11 + reader.bits(7);
      }
      if (i + repeat > lengths.length) throw new Error('bad gzip data');
      lengths.fill(value, i, i + repeat);
      i += repeat;
    }
    return { literals: huffman(lengths.subarray(0, nlit)), distances: huffman(lengths.subarray(nlit)) };
  }

  // The deflate blocks into out; returns the number of bytes written.
  function inflate(reader, out) {
    let o = 0;
    let last = 0;
    do {
      last = reader.bits(1);
      const type = reader.bits(2);
      if (type === 0) {
        const bytes = reader.stored();
        out.set(bytes, o);
        o += bytes.length;
        continue;
      }
      if (type !== 1 && type !== 2) throw new Error('bad gzip block');
      o = inflateBlock(reader, type === 1 ? fixedCodes() : dynamicCodes(reader), out, o);
    } while (!last);
    return o;
  }

  // One compressed block, literals and back references, into out from o; returns the new end.
  function inflateBlock(reader, { literals, distances }, out, o) {
    for (;;) {
      const symbol = decodeSymbol(reader, literals);
      if (symbol < 256) {
        out[o++] = symbol;
      } else if (symbol === 256) {
        return o;
      } else {
        const s = symbol - 257;
        const length = LENGTH_BASE[s] + reader.bits(LENGTH_EXTRA[s]);
        const d = decodeSymbol(reader, distances);
        const distance = DISTANCE_BASE[d] + reader.bits(DISTANCE_EXTRA[d]);
        if (distance > o || o + length > out.length) throw new Error('bad gzip data');
        for (let k = 0; k < length; ++k, ++o) out[o] = out[o - distance];
      }
    }
  }

  async function gunzip(bytes) {
    if (typeof DecompressionStream !== 'function') return gunzipInline(bytes);
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  async function start() {
    const packed = base64Bytes(document.getElementById('quenvar-module').textContent);
    const { instance } = await WebAssembly.instantiate(await gunzip(packed), { quenvar: host });
    exports = instance.exports;
    memory = exports.memory;
    call(() => exports._initialize());
    call(() => exports.quenvar_main());
    document.documentElement.dataset.quenvar = ended ? 'ended' : 'ready';
  }

  start().catch((error) => {
    document.documentElement.dataset.quenvar = 'failed';
    if (!reported) showReport('错误', `运行时出错!\n\n${error && error.message ? error.message : error}`);
  });
})();
