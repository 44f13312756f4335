// What the calculator shows, shared by the module's and the page's tests: the window's form
// and the earnings edge cases, each as the texts typed and the texts a click leaves.

// The controls in record order (topmost first): place and size in the client area, starting
// text or caption, tab stop, and the accessible name (the label's caption for a box).
export const FORM = [
  { name: '透明标签5', kind: 'label', left: 152, top: 208, width: 56, height: 16, text: '更多软件', tabStop: false, accessibleName: '更多软件' },
  { name: '透明标签4', kind: 'label', left: 8, top: 136, width: 64, height: 24, text: '预估收益', tabStop: false, accessibleName: '预估收益' },
  { name: '透明标签3', kind: 'label', left: 8, top: 96, width: 56, height: 24, text: '年化利率', tabStop: false, accessibleName: '年化利率' },
  { name: '透明标签2', kind: 'label', left: 8, top: 56, width: 56, height: 24, text: '投资天数', tabStop: false, accessibleName: '投资天数' },
  { name: '透明标签1', kind: 'label', left: 8, top: 16, width: 48, height: 24, text: '投资金额', tabStop: false, accessibleName: '投资金额' },
  { name: '编辑框5', kind: 'edit box', left: 88, top: 136, width: 104, height: 24, text: '', tabStop: true, accessibleName: '预估收益' },
  { name: '按钮1', kind: 'button', left: 16, top: 176, width: 184, height: 24, text: '计算', tabStop: true, accessibleName: '计算' },
  { name: '编辑框4', kind: 'edit box', left: 216, top: 304, width: 248, height: 112, text: '', tabStop: true, accessibleName: '年化利率（小数）' },
  { name: '编辑框3', kind: 'edit box', left: 88, top: 96, width: 104, height: 24, text: '8', tabStop: true, accessibleName: '年化利率' },
  { name: '编辑框2', kind: 'edit box', left: 88, top: 56, width: 104, height: 24, text: '7', tabStop: true, accessibleName: '投资天数' },
  { name: '编辑框1', kind: 'edit box', left: 88, top: 16, width: 104, height: 24, text: '10000', tabStop: true, accessibleName: '投资金额' },
];

// The window is 227 x 255 outside; inside its 3-pixel frame and 19-pixel caption the client
// area is 221 x 230.
export const CLIENT = { width: 221, height: 230 };

export const TAB_ORDER = ['编辑框1', '编辑框2', '编辑框3', '编辑框4', '按钮1', '编辑框5'];

// amount, days, rate (null: the starting text), then 编辑框4 and 编辑框5 after the click.
export const EARNINGS = [
  [null, null, null, '0.08', '15.34', 'starting texts'],
  ['10000', '0', '8', '0.08', '0', 'no days'],
  ['10000', '7', '', '0', '0', 'empty rate'],
  ['abc', '7', '8', '0.08', '0', 'amount that holds no number'],
  ['', '', '', '0', '0', 'all empty'],
  ['10000', '7', '-8', '-0.08', '-15.34', 'negative rate'],
  ['10000', '-7', '8', '0.08', '-15.34', 'negative days'],
  ['-10000', '-7', '8', '0.08', '15.34', 'negative amount and days'],
  ['36500', '1', '1.005', '0.01005', '1.01', 'the nudge decides'],
  ['36500', '1', '0.005', '5e-005', '0.01', 'fraction in exponent form, read back'],
  ['1000', '365', '1.234499999999996', '0.012345', '12.35', 'the rate as its text shows it'],
  ['10000', '7', '7.123456789012345', '0.07123456789012', '13.66', '13 significant digits'],
  ['1', '1', '1', '0.01', '0', 'tiny return'],
  ['1', '1', '-1', '-0.01', '0', 'negative zero return'],
  ['3807', '365', '10.5', '0.105', '399.74', 'double rounding of t1'],
  ['1e20', '365', '8', '0.08', '8e+018', 'no fraction, exponent form'],
  ['1e308', '7', '1000', '10', '1.#INF', 'overflow'],
  ['1e308', '7', '-1000', '-10', '-1.#INF', 'negative overflow'],
  ['1e308', '0', '1000', '10', '-1.#IND', 'infinity times no days'],
  ['1e400', '0', '8', '0.08', '-1.#IND', 'an infinite amount'],
  ['１００００', '７', '８', '0.08', '15.34', 'full-width digits'],
  ['　１２．５ｅ３', '７', '８％', '0.08', '19.18', 'ideographic space, full-width point, exponent, percent'],
  ['10000元', '7天', '8%', '0.08', '15.34', 'units after the numbers'],
  ['１，０００', '365', '３．６５', '0.0365', '0.04', 'a comma ends the number'],
  ['+.5e4', '1d1', '-.5', '-0.005', '-0.68', 'signs, bare point, exponent letter d'],
  ['1²', '7', '8', '0.08', '0', 'superscript two is no digit (no best-fit look-alikes)'],
];
