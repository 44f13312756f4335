// Makes the layouts of the records that the module and the page's script share from their C++
// definitions, so that both sides have one source: every `struct` of the headers given, each
// member a 32-bit integer (std::int32_t, std::uint32_t), a struct defined before it, or an array
// of either, laid out one after the other.
//
//   node make-records.mjs --root src --header src/app/web_face.h --header src/ui/web/host.h
//                         --cpp build/.../records.cpp --js build/.../records.js
//
// records.js gives the page RECORDS, each record's size and its fields by name, offset and type:
//
//   FaceText: { size: 8, fields: [{ name: 'text', offset: 0, type: 'uint32' },
//                                 { name: 'length', offset: 4, type: 'uint32' }] }
//   FaceRecord: { ..., fields: [{ name: 'terms', offset: 136, type: 'FaceText', count: 5, size: 8 }, ...] }
//
// records.cpp is compiled into the module: it checks each size and offset against the compiler's
// (a member this reading got wrong fails the build) and exports the same layouts as JSON text
// (quenvar_records), for the tools that load the module without the page.
import { readFileSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { pathToFileURL } from 'node:url';

const INTEGERS = { 'std::int32_t': 'int32', 'std::uint32_t': 'uint32' };

function options(argv) {
  const out = { header: [] };
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    if (name === 'header') out.header.push(argv[i + 1]);
    else out[name] = argv[i + 1];
  }
  if (out.header.length === 0 || !out.root || !out.cpp || !out.js) throw new Error('--root, --header, --cpp and --js are needed');
  return out;
}

const withoutComments = (text) => text.replace(/\/\*[\s\S]*?\*\//g, ' ').replace(/\/\/.*$/gm, '');

// The members of one struct's body, as declarations: "std::int32_t left, top;".
function membersOf(body, where) {
  return body.split(';').map((d) => d.trim()).filter(Boolean).map((declaration) => {
    const m = declaration.match(/^((?:std::)?\w+)\s+(.+)$/s);
    if (!m) throw new Error(`${where}: cannot read the member "${declaration}"`);
    return { type: m[1], names: m[2].split(',').map((n) => n.trim()) };
  });
}

// The whole-number constants (`constexpr int term_count = 5;`) of a header and of the project's
// headers it includes, by name with and without their namespace, for array sizes written as
// names: `FaceText terms[calc::term_count];`. A wrong value cannot slip through: the offsets
// after such an array are checked against the compiler's like every other.
export function constantsOf(text, root, seen = new Set()) {
  const constants = {};
  const source = withoutComments(text);
  for (const m of source.matchAll(/#include\s+"([^"]+)"/g)) {
    if (seen.has(m[1])) continue;
    seen.add(m[1]);
    let included;
    try {
      included = readFileSync(join(root, m[1]), 'utf8');
    } catch {
      continue;  // not one of the project's headers
    }
    Object.assign(constants, constantsOf(included, root, seen));
  }
  let namespace = '';
  const pattern = /namespace\s+([\w:]+)\s*\{|constexpr\s+(?:std::)?\w+\s+(\w+)\s*=\s*(\d+)\s*;/g;
  for (const m of source.matchAll(pattern)) {
    if (m[1] !== undefined) {
      namespace = m[1];
      continue;
    }
    constants[m[2]] = Number(m[3]);
    if (namespace) constants[`${namespace}::${m[2]}`] = Number(m[3]);
  }
  return constants;
}

function field(records, type, declarator, offset, where, constants = {}) {
  const m = declarator.match(/^(\w+)(?:\s*\[\s*(\d+|[\w:]+)\s*\])?$/);
  if (!m) throw new Error(`${where}: cannot read the member name "${declarator}"`);
  if (m[2] !== undefined && !/^\d+$/.test(m[2])) {
    if (constants[m[2]] === undefined) throw new Error(`${where}: the size "${m[2]}" of "${m[1]}" is no constant of the headers`);
    m[2] = String(constants[m[2]]);
  }
  const simple = INTEGERS[type];
  const record = simple ? null : records[type];
  if (!simple && !record) throw new Error(`${where}: ${type} is neither a 32-bit integer nor a record defined before`);
  const one = simple ? 4 : record.size;
  const out = { name: m[1], offset, type: simple ?? type };
  if (m[2] === undefined) return [out, one];
  const count = Number(m[2]);
  return [{ ...out, count, size: one }, one * count];
}

// The records of `text` (a header) added to `records`; the C++ names qualified by `namespace`.
export function readRecords(text, records, where, constants = {}) {
  const source = withoutComments(text);
  const structs = /namespace\s+([\w:]+)\s*\{|struct\s+(\w+)\s*\{([^}]*)\}\s*;/g;
  let namespace = '';
  for (const m of source.matchAll(structs)) {
    if (m[1] !== undefined) {
      namespace = m[1];
      continue;
    }
    const fields = [];
    let offset = 0;
    for (const { type, names } of membersOf(m[3], `${where}: ${m[2]}`)) {
      for (const name of names) {
        const [f, size] = field(records, type, name, offset, `${where}: ${m[2]}`, constants);
        fields.push(f);
        offset += size;
      }
    }
    records[m[2]] = { cpp: `${namespace}::${m[2]}`, size: offset, fields };
  }
  return records;
}

// The layouts as the script reads them: without the C++ names.
export function layouts(records) {
  return Object.fromEntries(Object.entries(records).map(([name, { size, fields }]) => [name, { size, fields }]));
}

export function checksOf(records) {
  const lines = [];
  for (const { cpp, size, fields } of Object.values(records)) {
    lines.push(`static_assert(sizeof(${cpp}) == ${size}, "${cpp}: the page's layout has another size");`);
    for (const f of fields)
      lines.push(`static_assert(offsetof(${cpp}, ${f.name}) == ${f.offset}, "${cpp}::${f.name}: another offset");`);
  }
  return lines;
}

function cppText(headers, records) {
  const json = JSON.stringify(layouts(records));
  return [
    '// Made by src/ui/web/page/make-records.mjs from the headers below; not to be edited.',
    ...headers.map((h) => `#include "${h}"`),
    '#include <cstddef>',
    '',
    ...checksOf(records),
    '',
    'extern "C" __attribute__((export_name("quenvar_records"))) const char* quenvar_records() {',
    `  return ${JSON.stringify(json)};`,
    '}',
    '',
  ].join('\n');
}

function main() {
  const o = options(process.argv.slice(2));
  const records = {};
  for (const header of o.header) {
    const text = readFileSync(header, 'utf8');
    readRecords(text, records, header, constantsOf(text, o.root));
  }
  const included = o.header.map((h) => relative(o.root, h).split('\\').join('/'));
  writeFileSync(o.cpp, cppText(included, records));
  writeFileSync(o.js, `export const RECORDS = ${JSON.stringify(layouts(records))};\n`);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) main();
