// The page's module under Node, without a browser: what it tells the page to build, the
// calculations, the tab order, the link, and 10,000 random triples against the native
// quenvar-calc, text for text; and the calculator face's entry points beside the window.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';

import { CLIENT, EARNINGS, FORM, TAB_ORDER } from './cases.mjs';
import { loadCalculator, moduleOfPage } from '../../scripts/lib/calculator-module.mjs';
import { loadFace } from './face-module.mjs';
import { settings } from './settings.mjs';
import { makeTriples, quenvarCalc, quenvarCalcExact } from './triples.mjs';

let bytes;
before(() => { bytes = moduleOfPage(settings.page); });

test('imports nothing but the page\'s own functions', () => {
  const imports = WebAssembly.Module.imports(new WebAssembly.Module(bytes));
  assert.deepEqual([...new Set(imports.map((i) => i.module))], ['quenvar']);
});

test('gives each control the role the window\'s accessible objects give it', async () => {
  const calc = await loadCalculator(bytes);
  const roles = Object.fromEntries(calc.state.controls.map((c) => [c.name, c.role]));
  assert.deepEqual(roles, {
    透明标签5: 'link', 透明标签4: 'static text', 透明标签3: 'static text', 透明标签2: 'static text',
    透明标签1: 'static text', 编辑框5: 'editable text', 按钮1: 'push button',
    编辑框4: 'editable text', 编辑框3: 'editable text', 编辑框2: 'editable text',
    编辑框1: 'editable text',
  });
});

test('describes the window and its controls as the form has them', async () => {
  const calc = await loadCalculator(bytes);
  assert.deepEqual(calc.state.window, { title: 'Quenvar', ...CLIENT, back: 0xffffffff });
  const described = calc.state.controls.map(({ name, kind, left, top, width, height, text, tabStop, accessibleName }) =>
    ({ name, kind, left, top, width, height, text, tabStop, accessibleName }));
  assert.deepEqual(described, FORM);
  // Created in reverse record order, stacked with record 1 on top, all visible and enabled.
  assert.deepEqual(calc.state.created, FORM.map((c) => c.name).reverse());
  assert.deepEqual(calc.state.controls.map((c) => c.stack), FORM.map((_, i) => FORM.length - i));
  assert.ok(calc.state.controls.every((c) => c.visible && !c.disabled));
  assert.equal(calc.state.controls[calc.state.shown.focus].name, '编辑框1', 'the focus starts in 编辑框1');
});

test('earnings edge cases', async () => {
  for (const [amount, days, rate, fraction, result, what] of EARNINGS) {
    const calc = await loadCalculator(bytes);
    assert.deepEqual(calc.calculate(amount, days, rate), [fraction, result], what);
  }
});

test('a second click writes the same texts; an old fraction or result plays no part', async () => {
  const calc = await loadCalculator(bytes);
  calc.set('编辑框4', '5');
  calc.set('编辑框5', 'junk');
  assert.deepEqual(calc.calculate('3807', '365', '10.5'), ['0.105', '399.74']);
  assert.deepEqual(calc.calculate(null, null, null), ['0.105', '399.74']);
  assert.equal(calc.text('编辑框1'), '3807', 'the inputs stay as typed');
});

test('Tab and Shift+Tab go round the tab order, the off-screen box included', async () => {
  const calc = await loadCalculator(bytes);
  const n = TAB_ORDER.length;
  TAB_ORDER.forEach((name, i) => {
    assert.equal(calc.nextTabStop(name, true), TAB_ORDER[(i + 1) % n], `Tab from ${name}`);
    assert.equal(calc.nextTabStop(name, false), TAB_ORDER[(i + n - 1) % n], `Shift+Tab from ${name}`);
  });
  assert.equal(calc.nextTabStop(null, true), '编辑框1', 'Tab from none of them');
  assert.equal(calc.nextTabStop(null, false), '编辑框5', 'Shift+Tab from none of them');
  assert.equal(calc.nextTabStop('透明标签1', true), '编辑框1', 'a label is no tab stop');
});

test('a press on the link asks for the configured address once, with any keys held', async () => {
  const calc = await loadCalculator(bytes);
  for (const keys of [0, 1, 2, 4, 7]) assert.equal(calc.press('透明标签5', 10, 8, keys), 1, 'the press goes on');
  assert.deepEqual(calc.state.addresses, Array(5).fill(settings.website));
  calc.press('透明标签4', 10, 8, 0);
  calc.press('按钮1', 10, 8, 0);
  assert.equal(calc.state.addresses.length, 5, 'other controls open nothing');
  assert.equal(calc.text('编辑框5'), '', 'the link touches no box');
});

test('10,000 random triples give the texts of the native quenvar-calc', async () => {
  const triples = makeTriples(10_000);
  const expected = quenvarCalc(settings.calc, triples);
  const calc = await loadCalculator(bytes);
  let differences = 0;
  triples.forEach((t, i) => {
    const got = calc.calculate(...t);
    if (got[0] !== expected[i][0] || got[1] !== expected[i][1]) {
      if (++differences <= 5) console.log(`${JSON.stringify(t)}: module ${got}, quenvar-calc ${expected[i]}`);
    }
  });
  assert.equal(differences, 0);
});

// ---- The calculator face --------------------------------------------------------------------

const KIND = { number: 0, blank: 1, noNumber: 2, ignored: 3, long: 4, infinite: 5, vanishing: 6 };

test('the face starts from the window\'s starting texts and asks nothing of the window', async () => {
  const face = await loadFace(bytes);
  assert.deepEqual([0, 1, 2].map((i) => face.start(i)), ['10000', '7', '8']);
  const f = face.figures();
  assert.deepEqual([f.result, f.fraction, f.exact, f.same, f.total, f.difference],
                   ['15.34', '0.08', '15.34', true, '10015.34', '0.00']);
  assert.deepEqual(f.terms, ['15.34', '65.75', '197.26', '394.52', '800']);
  assert.deepEqual(f.fields.map((r) => r.kind), [KIND.number, KIND.number, KIND.number]);
});

// The face computes with the plain text of a field it reads otherwise than typed, and with the
// typed text of every other: the window's texts for those texts, in quenvar-calc.
test('the face gives the texts of quenvar-calc and quenvar-calc --exact for 10,000 triples', async () => {
  const typed = makeTriples(10_000, 20240615);
  const face = await loadFace(bytes);
  const figures = typed.map((t) => face.calculate(...t));
  const triples = typed.map((t, i) => t.map((text, k) => {
    const field = figures[i].fields[k];
    return field.person === 1 ? field.plain : text;
  }));
  assert.ok(triples.filter((t, i) => t.join() !== typed[i].join()).length > 0, 'some texts are read otherwise');
  const window = quenvarCalc(settings.calc, triples);
  const exact = quenvarCalcExact(settings.calc, triples);
  assert.ok(exact.filter((e) => e === null).length > 0, 'some exact returns cannot be given');
  const differences = [];
  triples.forEach((t, i) => {
    const f = figures[i];
    const want = exact[i];
    const same = f.fraction === window[i][0] && f.result === window[i][1] &&
      (want === null ? f.exactStatus !== 0 : f.exactStatus === 0 && f.exact === want.exact && f.same === want.same);
    if (!same) differences.push([t, f.fraction, f.result, f.exact, window[i], want]);
  });
  assert.deepEqual(differences.slice(0, 5), [], `${differences.length} of ${triples.length} differ`);
});

test('where the ignored text begins, in UTF-16 units, in a text the face cannot read', async () => {
  const face = await loadFace(bytes);
  const cases = [
    ['10,5', 2, '10'], ['１０，５', 2, '10'], ['  8%', 3, '8'], ['　８％', 2, '8'],
    ['8\u{1F600}', 1, '8'], ['1万x', 1, '1'], ['1e', 1, '1'], ['-.5e4x', 5, '-5000'],
  ];
  for (const [text, from, readAs] of cases) {
    face.read(0, text);
    const r = face.figures().fields[0];
    assert.deepEqual([r.person, r.kind, r.ignoredFrom, r.readAs], [PERSON.unreadable, KIND.ignored, from, readAs], text);
  }
  face.read(0, '10000');
  assert.equal(face.figures().fields[0].ignoredFrom, -1);
});

const PERSON = { asTyped: 0, readAs: 1, unreadable: 2, empty: 3 };
const MONEY = { money: 0, windowText: 1, noNumber: 2, notRead: 3 };

// The UTF-16 units reach the reading rules before they are narrowed to GBK, where 万, 元, ¥
// and the no-break and thin spaces would all be one stand-in code.
test('the face reads what people type, and computes with the plain text as the window does', async () => {
  const face = await loadFace(bytes);
  const cases = [
    [0, '1,000,000', PERSON.readAs, '1000000', '1534.25'],
    [0, '1，000，000', PERSON.readAs, '1000000', '1534.25'],
    [0, '10\u00A0000', PERSON.readAs, '10000', '15.34'],
    [0, '10\u2009000', PERSON.readAs, '10000', '15.34'],
    [0, '¥5000', PERSON.readAs, '5000', '7.67'],
    [0, '￥5000元', PERSON.unreadable, '', '0'],
    [0, '5万', PERSON.readAs, '50000', '76.71'],
    [0, '1.5万', PERSON.readAs, '15000', '23.01'],
    [0, '2,500.50', PERSON.readAs, '2500.50', '3.84'],
    [0, '１００００', PERSON.readAs, '10000', '15.34'],
    [0, ' 10000 ', PERSON.asTyped, '10000', '15.34'],
    [1, '7天', PERSON.readAs, '7', '15.34'],
    [2, '8%', PERSON.readAs, '8', '15.34'],
    [2, '８％', PERSON.readAs, '8', '15.34'],
    [0, '1,5', PERSON.unreadable, '', '0'],
    [0, '', PERSON.empty, '', '0'],
  ];
  for (const [field, text, person, plain, result] of cases) {
    face.read(0, '10000');
    face.read(field, text);
    const f = face.figures();
    assert.deepEqual([f.fields[field].person, f.fields[field].plain, f.result], [person, plain, result], text);
    const read = person === PERSON.asTyped || person === PERSON.readAs;
    assert.equal(f.moneyShown, read ? MONEY.money : MONEY.notRead, text);
    if (!read) assert.deepEqual([f.resultMoney, f.totalMoney, f.exactMoney, ...f.termMoney, ...f.termTotalMoney],
                                Array(13).fill(''), text);
    face.read(field, ['10000', '7', '8'][field]);
  }
});

test('money: two decimals and groups of three, or the window\'s text where it is no amount of money', async () => {
  const face = await loadFace(bytes);
  let f = face.calculate('80000', '365', '8');
  assert.deepEqual([f.moneyShown, f.result, f.resultMoney, f.totalMoney, f.exactMoney, f.exactTotalMoney],
                   [MONEY.money, '6400', '6,400.00', '86,400.00', '6,400.00', '86,400.00']);
  f = face.calculate('10000', '7', '8');
  assert.deepEqual(f.termMoney, ['15.34', '65.75', '197.26', '394.52', '800.00']);
  assert.deepEqual(f.termTotalMoney, ['10,015.34', '10,065.75', '10,197.26', '10,394.52', '10,800.00']);
  f = face.calculate('18250', '69', '5.03');
  assert.deepEqual([f.resultMoney, f.exactMoney, f.totalMoney, f.exactTotalMoney],
                   ['173.53', '173.54', '18,423.53', '18,423.54']);
  // From 10^11 on the window's 13 digits drop the cents: its text is shown as it is.
  f = face.calculate('1234567890123', '365', '10');
  assert.deepEqual([f.moneyShown, f.result, f.resultMoney], [MONEY.windowText, '123456789012.3', '']);
  assert.equal(f.exactMoney, '123,456,789,012.30');
  f = face.calculate('1e308', '0', '1000');
  assert.deepEqual([f.moneyShown, f.result, f.resultMoney, f.totalMoney], [MONEY.noNumber, '-1.#IND', '', '']);
  f = face.calculate('1e308', '7', '1000');
  assert.deepEqual([f.moneyShown, f.result, f.resultMoney, f.totalMoney], [MONEY.noNumber, '1.#INF', '', '']);
});

test('a field keeps the text it read last; reading one changes only its own', async () => {
  const face = await loadFace(bytes);
  assert.equal(face.calculate('18250', '69', '5.03').result, '173.53');
  face.read(1, '7');
  const f = face.figures();
  assert.deepEqual([f.result, f.exact, f.total], ['17.61', '17.61', '18267.61']);
  face.read(2, '');
  assert.deepEqual([face.figures().result, face.figures().fields[2].kind], ['0', KIND.blank]);
});

test('ten million units: the room grows, and the figures are those of the number', async () => {
  const face = await loadFace(bytes);
  const n = 10_000_000;
  face.read(0, '0'.repeat(n - 5) + '10000');
  let f = face.figures();
  assert.deepEqual([f.fields[0].kind, f.fields[0].readAs, f.result, f.total], [KIND.number, '10000', '15.34', '10015.34']);
  face.read(0, '10000' + '元'.repeat(n));
  f = face.figures();
  assert.deepEqual([f.fields[0].kind, f.fields[0].ignoredFrom, f.result], [KIND.ignored, 5, '15.34']);
  // An infinite rate: its fraction "1.#INF" reads back as 1, as in the window.
  face.read(2, '1'.repeat(n));
  f = face.figures();
  assert.deepEqual([f.fields[2].kind, f.fraction, f.result, f.exactStatus, f.exactField],
                   [KIND.long, '1.#INF', '191.78', 1, 2]);
});
