// A private X display for a browser that needs one (WebKitGTK's MiniBrowser has no headless
// mode): Xvfb picks a free display number itself and writes it to a pipe, so that several
// engines, and several tests, run side by side without taking each other's display.
import { spawn } from 'node:child_process';

export async function startXvfb({ width = 1920, height = 1080 } = {}) {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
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
    async close() {
      if (xvfb.exitCode !== null) return;
      const ended = new Promise((done) => xvfb.once('exit', done));
      xvfb.kill('SIGTERM');
      await ended;
    },
  };
}
