// Reading a record that the module hands over, by the layouts made from its C++ definition
// (make-records.mjs): each field's name, byte offset and type; a field of a record type is read
// as that record, an array as a list. The page reads with the layouts built into it; the tools
// that load the module alone, with the layouts the module exports (quenvar_records).

// The layouts that the module exports, as JSON text ending in a zero byte.
export function recordsOfModule(exports) {
  const bytes = new Uint8Array(exports.memory.buffer, exports.quenvar_records());
  return JSON.parse(new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))));
}

// A function (memory, ptr, name) that reads the record `name` at `ptr` in `memory` (a
// WebAssembly.Memory) as an object of its fields.
export function recordReader(records) {
  const fieldsAt = (view, at, layout) => {
    const valueAt = (where, type) => {
      if (type === 'int32') return view.getInt32(where, true);
      if (type === 'uint32') return view.getUint32(where, true);
      return fieldsAt(view, where, records[type]);
    };
    const out = {};
    for (const { name, offset, type, count, size } of layout.fields) {
      if (count === undefined) out[name] = valueAt(at + offset, type);
      else out[name] = Array.from({ length: count }, (_, k) => valueAt(at + offset + k * size, type));
    }
    return out;
  };
  return (memory, ptr, name) => {
    const layout = records[name];
    if (!layout) throw new Error(`no record ${name}`);
    return fieldsAt(new DataView(memory.buffer, ptr, layout.size), 0, layout);
  };
}
