// Reading a record that the module hands the page: the layouts (records.js, made from the C++
// definitions) give each field's name, byte offset and type; a field of a record type is read
// as that record, an array as a list.
import { RECORDS } from './records.js';

function valueAt(view, at, type) {
  if (type === 'int32') return view.getInt32(at, true);
  if (type === 'uint32') return view.getUint32(at, true);
  return fieldsAt(view, at, RECORDS[type]);
}

function fieldsAt(view, at, layout) {
  const out = {};
  for (const { name, offset, type, count, size } of layout.fields) {
    if (count === undefined) out[name] = valueAt(view, at + offset, type);
    else out[name] = Array.from({ length: count }, (_, k) => valueAt(view, at + offset + k * size, type));
  }
  return out;
}

// The record `name` at `ptr` in `memory` (a WebAssembly.Memory).
export function readRecord(memory, ptr, name) {
  const layout = RECORDS[name];
  return fieldsAt(new DataView(memory.buffer, ptr, layout.size), 0, layout);
}
