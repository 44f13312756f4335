// The records that the module and the page's script share have one source: their C++
// definitions, read by make-records.mjs into the layouts the page is built with and the module
// exports. The reading as a table of small headers, the headers it refuses, and the module's
// layouts against the repository's own headers.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { moduleOfPage } from '../../scripts/lib/calculator-module.mjs';
import { checksOf, constantsOf, layouts, readRecords } from '../../src/ui/web/page/make-records.mjs';
import { recordReader, recordsOfModule } from '../../src/ui/web/page/script/record-reader.js';
import { loadFace } from './face-module.mjs';
import { settings } from './settings.mjs';

const SRC = fileURLToPath(new URL('../../src', import.meta.url));
const i32 = (name, offset) => ({ name, offset, type: 'int32' });
const u32 = (name, offset) => ({ name, offset, type: 'uint32' });

const READINGS = [
  ['one member', 'namespace a { struct P { std::int32_t x; }; }', { P: { size: 4, fields: [i32('x', 0)] } }],
  ['several names in one declaration, comments about',
   'namespace a {\n// a record\nstruct P {\n  std::uint32_t x, y;  // two\n  /* a third */ std::int32_t z;\n};\n}',
   { P: { size: 12, fields: [u32('x', 0), u32('y', 4), i32('z', 8)] } }],
  ['a record inside a record, and arrays of both',
   'namespace a { struct T { std::uint32_t text, length; };\nstruct R { T one; std::int32_t n[2]; T many[3]; std::int32_t last; }; }',
   { T: { size: 8, fields: [u32('text', 0), u32('length', 4)] },
     R: { size: 44, fields: [{ name: 'one', offset: 0, type: 'T' },
                             { name: 'n', offset: 8, type: 'int32', count: 2, size: 4 },
                             { name: 'many', offset: 16, type: 'T', count: 3, size: 8 },
                             i32('last', 40)] } }],
];

test('reads each record of a header, its members one after the other', () => {
  for (const [what, header, want] of READINGS) assert.deepEqual(layouts(readRecords(header, {}, 'h')), want, what);
});

test('names each record with its namespace in the checks compiled into the module', () => {
  const records = readRecords('namespace a::b { struct P { std::int32_t x; std::int32_t y[2]; }; }', {}, 'h');
  assert.deepEqual(checksOf(records), [
    'static_assert(sizeof(a::b::P) == 12, "a::b::P: the page\'s layout has another size");',
    'static_assert(offsetof(a::b::P, x) == 0, "a::b::P::x: another offset");',
    'static_assert(offsetof(a::b::P, y) == 4, "a::b::P::y: another offset");',
  ]);
});

test('refuses a member it cannot lay out, rather than guess', () => {
  for (const member of ['char c;', 'double d;', 'std::int64_t n;', 'Later l;', 'std::int32_t* p;', 'std::int32_t n[];'])
    assert.throws(() => readRecords(`namespace a { struct P { ${member} }; }`, {}, 'h'), /cannot read|neither/, member);
});

test('takes an array size written as a constant, of the header or of a header it includes', () => {
  const header = 'namespace a { inline constexpr int two = 2; struct P { std::int32_t n[two]; std::int32_t m[calc::term_count]; }; }';
  const constants = constantsOf(header, SRC);
  assert.deepEqual(constants.two, 2);
  assert.throws(() => readRecords(header, {}, 'h', constants), /no constant/, 'calc/figures.h is not included');
  const included = `#include "calc/figures.h"\n${header}`;
  assert.deepEqual(layouts(readRecords(included, {}, 'h', constantsOf(included, SRC))),
                   { P: { size: 28, fields: [{ name: 'n', offset: 0, type: 'int32', count: 2, size: 4 },
                                             { name: 'm', offset: 8, type: 'int32', count: 5, size: 4 }] } });
});

let bytes;
before(() => { bytes = moduleOfPage(settings.page); });

test('the module exports the layouts of the repository\'s headers, every member of each', async () => {
  const records = {};
  for (const header of ['src/app/web_face.h', 'src/ui/web/host.h']) {
    const text = readFileSync(new URL(`../../${header}`, import.meta.url), 'utf8');
    readRecords(text, records, header, constantsOf(text, SRC));
  }
  const face = await loadFace(bytes);
  assert.deepEqual(face.records, layouts(records));
  for (const name of ['FaceRecord', 'FaceField', 'FaceText', 'HostControl']) assert.ok(face.records[name], name);
});

test('the face record read by its layout has every field, its texts where they point', async () => {
  const face = await loadFace(bytes);
  const r = face.record();
  assert.deepEqual(Object.keys(r), face.records.FaceRecord.fields.map((f) => f.name));
  const gbk = new TextDecoder('gbk');
  const text = (t) => gbk.decode(new Uint8Array(face.exports.memory.buffer, t.text, t.length));
  assert.deepEqual([text(r.result), text(r.total), r.terms.map(text)],
                   ['15.34', '10015.34', ['15.34', '65.75', '197.26', '394.52', '800']]);
  assert.equal(recordReader(recordsOfModule(face.exports))(face.exports.memory, face.exports.quenvar_face_figures(),
                                                           'FaceRecord').shown, 0);
});
