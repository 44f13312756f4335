// Runs a wasm32-wasi program under Node's WASI, as the crosscompiling emulator of the
// WebAssembly build:  node cmake/wasi-run.mjs program.wasm [arguments...]
// The program sees its arguments, the environment, the standard streams and the file system
// under the same absolute paths as natively (the tests read their data by absolute path; Node's
// WASI is no sandbox, and these are the project's own test programs). Its exit code is the
// process's.
import { readdirSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';
import process from 'node:process';

process.removeAllListeners('warning');  // WASI's "experimental" notice
process.on('warning', (w) => { if (w.name !== 'ExperimentalWarning') console.warn(w); });

const [program, ...args] = process.argv.slice(2);
if (!program) {
  console.error('usage: node wasi-run.mjs program.wasm [arguments...]');
  process.exit(2);
}
// wasi-libc finds no files through a preopened "/", so each folder at the root is preopened.
const preopens = { '.': process.cwd() };
for (const entry of readdirSync('/', { withFileTypes: true }))
  if (entry.isDirectory()) preopens[`/${entry.name}`] = `/${entry.name}`;
const wasi = new WASI({ version: 'preview1', args: [program, ...args], env: process.env,
                        preopens, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
