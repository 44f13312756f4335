// The WebAssembly module once started: its exports and memory, shared by both faces. Texts
// come out of it as GBK bytes at pointer and length.

export const wasm = { exports: null, memory: null };

const gbk = new TextDecoder('gbk');

export const bytesAt = (ptr, length) => new Uint8Array(wasm.memory.buffer, ptr, length);
export const textAt = (ptr, length) => gbk.decode(bytesAt(ptr, length));

// Copies `text` as UTF-16 units to `ptr` in the module's memory.
export function writeUnits(ptr, text) {
  const units = new Uint16Array(wasm.memory.buffer, ptr, text.length);
  for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
}

export function started(exports) {
  wasm.exports = exports;
  wasm.memory = exports.memory;
}
