// The calculator face's entry points (app/web_face.h) under Node, as the page's script uses
// them: a field's text handed over as UTF-16 units, the record read back as texts. The host
// given to the module throws on every call: the face must ask nothing of the window's layer.
const FIELDS = 82;  // app::FaceRecord
const FIELD = 8;  // app::FaceField

export async function loadFace(bytes) {
  const host = new Proxy({}, {
    get: (_, name) => () => { throw new Error(`the face called the host's ${String(name)}`); },
  });
  const { instance } = await WebAssembly.instantiate(bytes, { quenvar: host });
  const x = instance.exports;
  x._initialize();
  const gbk = new TextDecoder('gbk');
  const textAt = (ptr, length) => gbk.decode(new Uint8Array(x.memory.buffer, ptr, length));
  return {
    exports: x,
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
      const f = new Uint32Array(x.memory.buffer, x.quenvar_face_start(field), 2);
      return textAt(f[0], f[1]);
    },
    figures() {
      const f = new Int32Array(x.memory.buffer, x.quenvar_face_figures(), FIELDS);
      const text = (k) => textAt(f[k], f[k + 1]);
      return {
        fields: [0, 1, 2].map((i) => ({ kind: f[FIELD * i], negative: f[FIELD * i + 1] === 1,
                                        ignoredFrom: f[FIELD * i + 2], readAs: text(FIELD * i + 3),
                                        person: f[FIELD * i + 5], plain: text(FIELD * i + 6) })),
        shown: f[24], result: text(25), fraction: text(27), exactStatus: f[29],
        exactField: f[30], exact: text(31), same: f[33] === 1, totalStatus: f[34],
        total: text(35), differenceStatus: f[37], difference: text(38),
        rateChanged: f[40] === 1, rateUsed: text(41), terms: [0, 1, 2, 3, 4].map((k) => text(43 + 2 * k)),
        moneyShown: f[53], resultMoney: text(54), totalMoney: text(56), exactMoney: text(58),
        exactTotalMoney: text(60), termMoney: [0, 1, 2, 3, 4].map((k) => text(62 + 2 * k)),
        termTotalMoney: [0, 1, 2, 3, 4].map((k) => text(72 + 2 * k)),
      };
    },
    calculate(amount, days, rate) {
      [amount, days, rate].forEach((text, i) => this.read(i, text));
      return this.figures();
    },
  };
}
