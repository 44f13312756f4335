// The page's module under Node, without a browser: what it tells the page to build, the
// calculations, the tab order, the link, and 10,000 random triples against the native
// quenvar-calc, text for text.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';

import { CLIENT, EARNINGS, FORM, TAB_ORDER } from './cases.mjs';
import { loadCalculator, moduleOfPage } from '../../scripts/lib/calculator-module.mjs';
import { settings } from './settings.mjs';
import { makeTriples, quenvarCalc } from './triples.mjs';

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
