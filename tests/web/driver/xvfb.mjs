// A private X display for a browser that needs one (WebKitGTK's MiniBrowser has no headless
// mode): Xvfb picks a free display number itself and writes it to a pipe, so that several
// engines, and several tests, run side by side without taking each other's display.
import { spawn } from 'node:child_process';

// The programs started for browsers, ended if this process ends first (a test's time running
// out, Ctrl+C): none of them outlives the tests.
const started = new Set();
const endAll = () => { for (const child of started) child.kill('SIGTERM'); };
process.on('exit', endAll);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => {
    endAll();
    process.kill(process.pid, signal);
  });
}

// Spawns a program that ends with this process at the latest.
export function spawnOwned(program, args, options) {
  const child = spawn(program, args, options);
  started.add(child);
  // Settles when the program has ended, however it ended (exitCode or signalCode).
  child.ended = new Promise((done) => child.once('exit', done));
  child.ended.then(() => started.delete(child));
  // Ends the program and waits for it.
  child.end = async () => {
    if (started.has(child)) child.kill('SIGTERM');
    await child.ended;
  };
  return child;
}

export async function startXvfb({ width = 1920, height = 1080 } = {}) {
  const xvfb = spawnOwned('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
                     { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  xvfb.stderr.on('data', (d) => { errors += d; });
  const display = await new Promise((done, failed) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) done(`:${text.trim()}`);
    });
    xvfb.on('error', (e) => failed(new Error(`Xvfb did not start (Debian: apt-get install xvfb): ${e.message}`)));
    xvfb.on('exit', (code) => failed(new Error(`Xvfb ended with ${code} before it had a display: ${errors}`)));
  });
  return {
    display,
    close: () => xvfb.end(),
  };
}
