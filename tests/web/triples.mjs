// Random inputs for the comparison with the Windows program's own code: triples of texts
// (amount, days, rate) as a user might type them, with full-width digits, signs, exponents and
// garbage among them, drawn from a fixed seed; and the native quenvar-calc that computes them
// with the window's Calculate handler over the headless layer.
//
// Every character is one that GBK (code page 936) has, so that quenvar-calc takes every line;
// none is a tab or a line break, which would split its lines.
import { spawnSync } from 'node:child_process';

// xorshift64*: the same sequence everywhere.
export function random(seed) {
  let s = BigInt.asUintN(64, BigInt(seed) || 1n);
  return () => {
    s ^= s >> 12n;
    s ^= BigInt.asUintN(64, s << 25n);
    s ^= s >> 27n;
    return Number(BigInt.asUintN(64, s * 0x2545F4914F6CDD1Dn) >> 11n) / 2 ** 53;
  };
}

const FULL_WIDTH = (c) => String.fromCharCode(c.charCodeAt(0) + 0xfee0);
const GARBAGE = ['元', '天', '%', '％', 'abc', ',000', '，５', ' 7', '.5.5', 'e', 'e+', 'E-', '约',
                 '￥', '$', '★', '☆', '·', 'é', '～', '￣', '-', '+', 'x1', '０', '　'];
const LEADING = [' ', '  ', '　', '\u3000\u3000', '+', '-', '－', '＋', '约', '$', '￥'];

export function makeTriples(count, seed = 20240613) {
  const r = random(seed);
  const pick = (list) => list[Math.floor(r() * list.length)];
  const digits = (n) => {
    let s = '';
    for (let i = 0; i < n; ++i) s += String(Math.floor(r() * 10));
    return s;
  };
  // A number as typed: sign, digits, point, fraction, exponent; then pieces full-width at
  // random, white space or garbage around it.
  const number = (scale) => {
    const u = r();
    if (u < 0.04) return '';
    if (u < 0.07) return pick(GARBAGE);
    let text = '';
    if (r() < 0.12) text += pick(['-', '+']);
    const whole = Math.floor(r() * (scale + 1));
    text += r() < 0.05 ? '0'.repeat(1 + Math.floor(r() * 3)) + whole : String(whole);
    if (r() < 0.5) text += '.' + digits(Math.floor(r() * 6));
    if (r() < 0.03) text += digits(10 + Math.floor(r() * 20));  // long digit runs
    if (r() < 0.1) text += pick(['e', 'E', 'd', 'D']) + pick(['', '+', '-']) + digits(1 + Math.floor(r() * 3));
    if (r() < 0.25) text = [...text].map((c) => (r() < 0.6 ? FULL_WIDTH(c) : c)).join('');
    if (r() < 0.08) text = pick(LEADING) + text;
    if (r() < 0.12) text += pick(GARBAGE);
    if (r() < 0.02) text = text.slice(0, Math.floor(r() * text.length));
    return text;
  };
  const out = [];
  for (let i = 0; i < count; ++i) out.push([number(10_000_000), number(3650), number(30)]);
  return out;
}

// The texts that quenvar-calc shows for each triple: [编辑框4, 编辑框5].
export function quenvarCalc(calc, triples) {
  const input = triples.map((t) => t.join('\t')).join('\n') + '\n';
  const run = spawnSync(calc, [], { input, encoding: 'utf8', maxBuffer: 64 << 20 });
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`${calc} exited with ${run.status}: ${run.stderr}`);
  const lines = run.stdout.split('\n');
  lines.pop();
  if (lines.length !== triples.length) throw new Error(`${calc}: ${lines.length} lines for ${triples.length} triples`);
  return lines.map((l) => l.split('\t'));
}

// What quenvar-calc --exact gives for each triple: { window, exact, same } (the window's return,
// the exact return, whether they are the same number), or null for a triple whose exact return
// it cannot give (more than 100 significant digits, an exponent or a return out of its range),
// which it names on stderr by line and leaves out of its output.
export function quenvarCalcExact(calc, triples) {
  const input = triples.map((t) => t.join('\t')).join('\n') + '\n';
  const run = spawnSync(calc, ['--exact'], { input, encoding: 'utf8', maxBuffer: 64 << 20 });
  if (run.error) throw run.error;
  const failed = new Set([...run.stderr.matchAll(/^quenvar-calc: line (\d+): /gm)].map((m) => Number(m[1]) - 1));
  if (run.status !== (failed.size ? 1 : 0)) throw new Error(`${calc} --exact exited with ${run.status}: ${run.stderr}`);
  const lines = run.stdout.split('\n');
  lines.pop();
  if (lines.length + failed.size !== triples.length) throw new Error(`${calc} --exact: ${lines.length} lines for ${triples.length} triples`);
  let next = 0;
  return triples.map((_, i) => {
    if (failed.has(i)) return null;
    const [window, exact, same] = lines[next++].split('\t');
    return { window, exact, same: same === '=' };
  });
}
