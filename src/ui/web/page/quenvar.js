// Quenvar in the browser: the page's script, two faces around one WebAssembly module.
//
// The module inlined in the page (gzip, base64) holds the same form description, Calculate
// handler, conversions and rounding as the Windows program, and the figures of the calculator
// face beside them. This script computes nothing: it gives the module what a window system
// would for the window face (the page's side of the web user-interface layer, ui/web/host.h),
// and for the calculator face it hands the module the fields' texts and places the texts that
// come back. It sends nothing anywhere.
'use strict';
(() => {
  // ---- The window face ----------------------------------------------------------------------
  //
  // The controls that the module describes built as elements; what the edit boxes hold handed
  // over as UTF-16 (the module makes GBK of it); what the module writes shown (GBK, decoded
  // here); clicks, presses and Tab passed on; the website address opened in a new tab.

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
    if (!event.persisted && windowStarted) call(() => exports.quenvar_unload());
  });

  // ---- The module ---------------------------------------------------------------------------

  function base64Bytes(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text.replace(/\s+/g, ''));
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

  // gzip (RFC 1952 around RFC 1951), the page's own: quicker to the first figure than a
  // DecompressionStream, and in every browser. The result is checked against the stored length
  // and CRC-32.
  function gunzip(data) {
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

  // ---- The calculator face ------------------------------------------------------------------
  //
  // Three fields, the figures of calc/figures.h for them (through app/web_face.h) and the words
  // around the figures, in Chinese or English. Every figure is a text the module writes; this
  // script only places it. The fields live in the address's fragment (#a=10000&d=7&r=8).

  const FIELDS = ['amount', 'days', 'rate'];
  const PARAMS = ['a', 'd', 'r'];
  const RECORD_FIELDS = 44;  // app::FaceRecord
  const KIND = { number: 0, blank: 1, noNumber: 2, ignored: 3, long: 4, infinite: 5, vanishing: 6 };
  const SHOWN_INFINITE = 1;
  const SHOWN_NOT_A_NUMBER = 2;
  const EXACT_TOO_MANY_DIGITS = 1;
  const EXACT_EXPONENT = 2;
  const LINK_MAX = 2000;     // the longest fragment put into the address
  const SHOWN_IGNORED = 16;  // characters of ignored text quoted in a hint
  const SETTLE = 600;        // ms after the last key before the address and the reader follow

  const $ = (selector) => document.querySelector(selector);
  const field = (name) => $(`[data-field="${name}"]`);
  // No element's id is a fragment the page uses: the browser would scroll to it and take the
  // focus from the window's first box.
  const calculatorFace = document.getElementById('calculator-face');
  const windowFace = document.getElementById('window-face');
  const faceSwitch = document.getElementById('face-switch');
  const languageButton = document.getElementById('language');
  const copyButton = document.getElementById('copy-link');
  const copyStatus = document.getElementById('copy-status');
  const linkText = document.getElementById('link-text');
  const announcer = document.getElementById('announce');
  const boxes = FIELDS.map((name) => field(name));
  const read = [null, null, null];  // the text of each field as the module last read it
  let figures = null;
  let language = 'zh';
  let windowStarted = false;
  let faceBroken = false;
  let settleTimer = 0;
  let announced = '';
  let selecting = null;  // a field focused by a press, whose text the release must not unselect

  const WORDS = {
    zh: {
      pageTitle: 'Quenvar 投资收益计算器', nav: '页面', other: 'English', otherLang: 'en',
      toClassic: '经典窗口', toCalculator: '计算器',
      title: '投资收益计算器',
      lead: '按单利估算定期投资的收益：金额 × 年化利率 ÷ 365 × 天数。预估收益的每一位数字都与 Quenvar 桌面版相同。',
      inputs: '输入', amount: '投资金额', days: '投资天数', rate: '年化利率',
      yuan: '元', dayUnit: '天', perYear: '% 年化',
      results: '结果', return: '预估收益', total: '本息合计', exact: '精确收益',
      why: '为什么会不同？',
      source: '预估收益是 Quenvar 窗口显示的数字；精确收益按分数精确计算，恰好半分时远离零进位，与银行的算法相同。',
      terms: '常用期限', term: '期限', termReturn: '预估收益（元）', termRow: (d) => `${d} 天`,
      share: '保存与分享',
      shareText: '地址栏里的链接记着这三个输入：收藏它、发给别人，打开就是同一笔计算。',
      copy: '复制链接', copied: '链接已复制。', copyFailed: '无法自动复制，请复制下面的链接。',
      tooLong: '输入太长，链接里放不下。',
      blank: '空着：按 0 计算。', noNumber: '不是数字：按 0 计算。',
      ignored: (n, rest) => `读作 ${n}：后面的“${rest}”不算在内。`,
      long: (n) => `有效数字超过 100 位：窗口读作 ${n}，无法精确计算。`,
      infiniteRead: (n) => `太大：读作 ${n}，即无穷大。`, vanishing: '太小：读作 0。',
      negativeAmount: '金额是负数。', negativeDays: '天数是负数。',
      rateUsed: (r) => `窗口按 ${r} % 计算：利率的小数只取 13 位有效数字。`,
      rateBack: (q, r) => `它的小数写成 ${q}，窗口读回来按 ${r} % 计算。`,
      infinite: '超出范围：结果太大，窗口显示的是无穷大。',
      notANumber: '不是数：无穷大乘以 0，窗口给不出数字。',
      none: '无法计算',
      exactDigits: (f) => `${f}的有效数字超过 100 位，无法精确计算。`,
      exactExponent: (f) => `${f}的指数超出范围，无法精确计算。`,
      exactLarge: '精确收益达到 10^300 以上，无法写出。',
      more: (d) => `精确收益比窗口的数字多 ${d} 元。`,
      less: (d) => `精确收益比窗口的数字少 ${d} 元。`,
      noWindowNumber: (x) => `窗口给不出数字，精确收益是 ${x} 元。`,
      announce: (r, t) => `预估收益 ${r} 元，本息合计 ${t} 元。`,
      failed: (m) => `计算器无法运行：${m}`,
    },
    en: {
      pageTitle: 'Quenvar investment return calculator', nav: 'Page', other: '中文', otherLang: 'zh-CN',
      toClassic: 'Classic window', toCalculator: 'Calculator',
      title: 'Investment return calculator',
      lead: 'The return of a fixed-term investment at a simple annual rate: amount × rate ÷ 365 × days. Every digit of the estimated return is the one the Quenvar desktop program shows.',
      inputs: 'Inputs', amount: 'Amount', days: 'Days', rate: 'Annual rate',
      yuan: 'yuan', dayUnit: 'days', perYear: '% a year',
      results: 'Results', return: 'Estimated return', total: 'Amount plus return', exact: 'Exact return',
      why: 'Why do they differ?',
      source: 'The estimated return is the figure the Quenvar window shows; the exact return is computed exactly as a fraction, an exact half cent going away from zero, as a bank computes it.',
      terms: 'Usual terms', term: 'Term', termReturn: 'Estimated return (yuan)',
      termRow: (d) => `${d} days`,
      share: 'Keep and share',
      shareText: 'The link in the address bar holds the three inputs: bookmark it or send it, and it opens the same calculation.',
      copy: 'Copy link', copied: 'Link copied.', copyFailed: 'Could not copy it; copy the link below.',
      tooLong: 'The inputs are too long for a link.',
      blank: 'Empty: counted as 0.', noNumber: 'Not a number: counted as 0.',
      ignored: (n, rest) => `Read as ${n}: the “${rest}” after it does not count.`,
      long: (n) => `More than 100 significant digits: the window reads ${n}; no exact figure.`,
      infiniteRead: (n) => `Too large: read as ${n}, infinity.`, vanishing: 'Too small: read as 0.',
      negativeAmount: 'The amount is negative.', negativeDays: 'The number of days is negative.',
      rateUsed: (r) => `The window computes with ${r} %: it keeps 13 significant digits of the rate's fraction.`,
      rateBack: (q, r) => `Its fraction is written ${q}, which the window reads back as ${r} %.`,
      infinite: 'Out of range: too large, the window shows infinity.',
      notANumber: 'Not a number: infinity times 0 gives the window no figure.',
      none: 'Not available',
      exactDigits: (f) => `The ${f} has more than 100 significant digits: no exact figure.`,
      exactExponent: (f) => `The ${f} has an exponent out of range: no exact figure.`,
      exactLarge: 'The exact return is 10^300 or more: too large to write.',
      more: (d) => `The exact return is ${d} yuan more than the window's.`,
      less: (d) => `The exact return is ${d} yuan less than the window's.`,
      noWindowNumber: (x) => `The window gives no figure; the exact return is ${x} yuan.`,
      announce: (r, t) => `Estimated return ${r} yuan, amount plus return ${t} yuan.`,
      failed: (m) => `The calculator cannot run: ${m}`,
    },
  };
  const FIELD_NAMES = { zh: ['投资金额', '投资天数', '年化利率'], en: ['amount', 'number of days', 'rate'] };
  const t = (key, ...args) => {
    const w = WORDS[language][key];
    return typeof w === 'function' ? w(...args) : w;
  };

  // The module reads a field's text only when it has changed since it last read it. A field's
  // text is taken from the page once (a long one is costly to copy).
  function readField(i) {
    const text = boxes[i].value;
    if (read[i] === text) return;
    const n = text.length;
    if (n > 0) {
      const at = exports.quenvar_face_units(n);
      if (at === 0) throw new Error(`no memory for ${n} characters`);
      const units = new Uint16Array(memory.buffer, at, n);
      for (let k = 0; k < n; ++k) units[k] = text.charCodeAt(k);
    }
    exports.quenvar_face_read(i, n);
    read[i] = text;
  }

  // The figures after a change to the field `changed`, or to any of them.
  function compute(changed = -1) {
    if (faceBroken) return;
    try {
      FIELDS.forEach((_, i) => { if (changed < 0 || changed === i) readField(i); });
      const f = new Int32Array(memory.buffer, exports.quenvar_face_figures(), RECORD_FIELDS);
      const text = (k) => textAt(f[k], f[k + 1]);
      figures = {
        fields: FIELDS.map((_, i) => ({ kind: f[5 * i], negative: f[5 * i + 1] === 1,
                                        ignoredFrom: f[5 * i + 2], readAs: text(5 * i + 3) })),
        shown: f[15], result: text(16), fraction: text(18), exactStatus: f[20], exactField: f[21], exact: text(22),
        same: f[24] === 1, totalStatus: f[25], total: text(26), differenceStatus: f[28],
        difference: text(29), rateChanged: f[31] === 1, rateUsed: text(32),
        terms: [0, 1, 2, 3, 4].map((k) => text(34 + 2 * k)),
      };
    } catch (error) {
      faceFailed(error);
      return;
    }
    render();
  }

  function faceFailed(error) {
    faceBroken = true;
    const box = document.createElement('p');
    box.className = 'error';
    box.setAttribute('role', 'alert');
    box.textContent = t('failed', error && error.message ? error.message : String(error));
    calculatorFace.querySelector('.results').prepend(box);
  }

  // What a field's hint says: how the window reads the text, where that is not as it looks.
  function hintOf(i) {
    const r = figures.fields[i];
    const said = [];
    if (r.kind === KIND.blank) said.push(t('blank'));
    else if (r.kind === KIND.noNumber) said.push(t('noNumber'));
    else if (r.kind === KIND.long) said.push(t('long', r.readAs));
    else if (r.kind === KIND.infinite) said.push(t('infiniteRead', r.readAs));
    else if (r.kind === KIND.vanishing) said.push(t('vanishing'));
    else if (r.kind === KIND.ignored) {
      let rest = read[i].slice(r.ignoredFrom, r.ignoredFrom + SHOWN_IGNORED + 1).trim();
      if (rest.length > SHOWN_IGNORED) rest = `${rest.slice(0, SHOWN_IGNORED)}…`;
      said.push(t('ignored', r.readAs, rest));
    } else if (r.negative && i === 0) said.push(t('negativeAmount'));
    else if (r.negative && i === 1) said.push(t('negativeDays'));
    if (i === 2 && figures.rateChanged && r.kind === KIND.infinite) said.push(t('rateBack', figures.fraction, figures.rateUsed));
    else if (i === 2 && figures.rateChanged && r.kind !== KIND.vanishing) said.push(t('rateUsed', figures.rateUsed));
    return said.join(' ');
  }

  // Only what changes is written: an edit changes a few texts, and the rest stays untouched.
  const setText = (el, text) => { if (el.textContent !== text) el.textContent = text; };
  const setHidden = (el, hidden) => { if (el.hidden !== hidden) el.hidden = hidden; };

  function put(name, text) {
    const el = field(name);
    setText(el, text);
    setHidden(el, text === '');
  }

  function render() {
    const f = figures;
    FIELDS.forEach((name, i) => put(`read-${name}`, hintOf(i)));
    const number = f.shown !== SHOWN_INFINITE && f.shown !== SHOWN_NOT_A_NUMBER;
    setText(field('return'), f.result);
    put('return-words', number ? '' : t(f.shown === SHOWN_INFINITE ? 'infinite' : 'notANumber'));
    setText(field('total'), f.totalStatus === 0 ? f.total : t('none'));
    let exact = f.exact;
    if (f.exactStatus === EXACT_TOO_MANY_DIGITS) exact = t('exactDigits', FIELD_NAMES[language][f.exactField]);
    else if (f.exactStatus === EXACT_EXPONENT) exact = t('exactExponent', FIELD_NAMES[language][f.exactField]);
    else if (f.exactStatus !== 0) exact = t('exactLarge');
    setText(field('exact'), exact);
    for (const [name, shown] of [['return', number], ['total', f.totalStatus === 0], ['exact', f.exactStatus === 0]])
      setHidden(field(name).nextElementSibling, !shown);  // the unit
    let note = '';
    if (!f.same && f.exactStatus === 0) {
      if (!number) note = t('noWindowNumber', f.exact);
      else if (f.difference.startsWith('-')) note = t('less', f.difference.slice(1));
      else note = t('more', f.difference);
    }
    setText(field('note-text'), note);
    setHidden(field('note'), note === '');
    field('terms').querySelectorAll('tbody tr').forEach((row, k) => {
      setText(row.cells[0], t('termRow', row.dataset.days));
      setText(row.cells[1], f.terms[k]);
    });
  }

  // What a screen reader is told once the typing has paused (or at once, on Enter).
  function announce() {
    if (!figures || faceBroken) return;
    const f = figures;
    let said = t('announce', f.result, f.totalStatus === 0 ? f.total : t('none'));
    if (!field('note').hidden) said += ` ${field('note-text').textContent}`;
    if (said === announced) return;
    announced = said;
    announcer.textContent = said;
  }

  // ---- The address: the fields in its fragment ------------------------------------------------

  function fragmentOf(values) {
    const params = new URLSearchParams();
    PARAMS.forEach((key, i) => params.set(key, values[i]));
    return `#${params}`;
  }

  const values = () => boxes.map((box) => box.value);

  // The address of this calculation, or null when the texts are too long for a link.
  function linkOf() {
    const texts = values();
    if (texts.some((text) => text.length > LINK_MAX)) return null;
    const fragment = fragmentOf(texts);
    if (fragment.length > LINK_MAX) return null;
    return location.href.replace(/#.*$/, '') + fragment;
  }

  function followAddress() {
    if (windowFace.hidden === false) return;
    const link = linkOf();
    const address = link ?? location.href.replace(/#.*$/, '');
    if (address !== location.href) history.replaceState(history.state, '', address);
  }

  function settle() {
    clearTimeout(settleTimer);
    settleTimer = setTimeout(() => {
      followAddress();
      announce();
    }, SETTLE);
  }

  // The face the address asks for; a fragment's texts only ever become the fields' values.
  function applyAddress(first) {
    if (location.hash === '#classic') {
      showFace('window');
      return;
    }
    const params = new URLSearchParams(location.hash.slice(1));
    PARAMS.forEach((key, i) => {
      const value = params.get(key);
      if (value !== null) boxes[i].value = value;
      else if (first) boxes[i].value = textAt(...startText(i));
    });
    showFace('calculator');
    compute();
  }

  function startText(i) {
    const f = new Uint32Array(memory.buffer, exports.quenvar_face_start(i), 2);
    return [f[0], f[1]];
  }

  function showFace(name) {
    const classic = name === 'window';
    windowFace.hidden = !classic;
    calculatorFace.hidden = classic;
    faceSwitch.textContent = t(classic ? 'toCalculator' : 'toClassic');
    faceSwitch.href = classic ? linkOf() ?? '#' : '#classic';
    if (classic && !windowStarted) {
      windowStarted = true;
      call(() => exports.quenvar_main());
    }
  }

  // ---- Languages ------------------------------------------------------------------------------

  // The words in `lang`; the page as written is in Chinese, and what is already so is left as it
  // is, so that the first language costs nothing when it is Chinese.
  function setLanguage(lang) {
    const set = (el, key, value) => { if (el[key] !== value) el[key] = value; };
    language = lang;
    set(document.documentElement, 'lang', lang === 'zh' ? 'zh-CN' : 'en');
    set(document, 'title', t('pageTitle'));
    for (const el of document.querySelectorAll('[data-t]')) set(el, 'textContent', t(el.dataset.t));
    for (const el of document.querySelectorAll('[data-t-label]')) set(el, 'ariaLabel', t(el.dataset.tLabel));
    set(languageButton, 'textContent', t('other'));
    set(languageButton, 'lang', t('otherLang'));
    set(faceSwitch, 'textContent', t(windowFace.hidden ? 'toClassic' : 'toCalculator'));
    if (figures) render();
    copyStatus.textContent = '';
  }

  function firstLanguage() {
    try {
      const kept = localStorage.getItem('quenvar-language');
      if (kept === 'zh' || kept === 'en') return kept;
    } catch {
      // no storage: the browser's languages decide
    }
    const languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    return languages.some((l) => /^zh\b/i.test(l)) ? 'zh' : 'en';
  }

  languageButton.addEventListener('click', () => {
    setLanguage(language === 'zh' ? 'en' : 'zh');
    try {
      localStorage.setItem('quenvar-language', language);
    } catch {
      // not kept: the choice holds for this page
    }
  });

  // ---- The fields' keys -----------------------------------------------------------------------

  // A field that takes the focus has its whole text selected, so that the first key typed
  // replaces it; a press that focuses a field does not unselect it on release.
  boxes.forEach((box) => {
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
      compute(boxes.indexOf(box));
      settle();
    });
    box.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      compute(boxes.indexOf(box));
      clearTimeout(settleTimer);
      followAddress();
      announce();
    });
  });

  copyButton.addEventListener('click', async () => {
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
  });

  window.addEventListener('hashchange', () => applyAddress(false));

  // ---- Start ---------------------------------------------------------------------------------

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
    exports = instance.exports;
    memory = exports.memory;
    call(() => exports._initialize());
    setLanguage(firstLanguage());
    applyAddress(true);
    document.documentElement.dataset.quenvar = ended ? 'ended' : 'ready';
    if (served && 'serviceWorker' in navigator)
      navigator.serviceWorker.register('quenvar-sw.js').catch(() => {});
  }

  // Served over http(s), the page is a web app that keeps itself for use offline: its manifest
  // and icon sit beside it (a page opened from disk has only itself, and asks for nothing).
  const served = /^https?:$/.test(location.protocol);
  if (served) {
    for (const [rel, href] of [['manifest', 'quenvar.webmanifest'], ['icon', 'quenvar-192.png']]) {
      const link = document.createElement('link');
      link.rel = rel;
      link.href = href;
      document.head.append(link);
    }
  }

  start().catch((error) => {
    document.documentElement.dataset.quenvar = 'failed';
    const message = error && error.message ? error.message : String(error);
    if (!reported) showReport('错误', `运行时出错!\n\n${message}`);
    if (!faceBroken) faceFailed(error);
  });
})();
