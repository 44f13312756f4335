// The calculator face's entry points (app/web_face.h) under Node, as the page's script uses
// them: a field's text handed over as UTF-16 units, the record read back as texts. The host
// given to the module throws on every call: the face must ask nothing of the window's layer.
// The record is read as the page reads it, by the layouts that the module exports.
import { figuresOf } from '../../src/ui/web/page/script/figures.js';
import { recordReader, recordsOfModule } from '../../src/ui/web/page/script/record-reader.js';

export async function loadFace(bytes) {
  const host = new Proxy({}, {
    get: (_, name) => () => { throw new Error(`the face called the host's ${String(name)}`); },
  });
  const { instance } = await WebAssembly.instantiate(bytes, { quenvar: host });
  const x = instance.exports;
  x._initialize();
  const gbk = new TextDecoder('gbk');
  const textAt = (ptr, length) => gbk.decode(new Uint8Array(x.memory.buffer, ptr, length));
  const records = recordsOfModule(x);
  const readRecord = recordReader(records);
  return {
    exports: x,
    records,
    // The record as it is, every field by its C++ name.
    record: () => readRecord(x.memory, x.quenvar_face_figures(), 'FaceRecord'),
    read(field, text) {
      if (text.length > 0) {
        const at = x.quenvar_face_units(text.length);
        if (at === 0) throw new Error('no room');
        const units = new Uint16Array(x.memory.buffer, at, text.length);
        for (let k = 0; k < text.length; ++k) units[k] = text.charCodeAt(k);
      }
      x.quenvar_face_read(field, text.length);
    },
    start(field) {
      const f = readRecord(x.memory, x.quenvar_face_start(field), 'FaceText');
      return textAt(f.text, f.length);
    },
    figures() {
      return figuresOf(this.record(), textAt);
    },
    calculate(amount, days, rate) {
      [amount, days, rate].forEach((text, i) => this.read(i, text));
      return this.figures();
    },
  };
}
