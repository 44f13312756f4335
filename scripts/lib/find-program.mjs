// A browser program of this machine: the one an environment variable names (which must exist),
// else the first of `names` on PATH; otherwise an error that says how to install it.
//
//   findProgram({ variable: 'QUENVAR_FIREFOX', names: ['firefox-esr', 'firefox'],
//                 missing: 'no firefox-esr on PATH (Debian: apt-get install firefox-esr), nor QUENVAR_FIREFOX' })
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';

export function findProgram({ variable, names, missing }) {
  const named = process.env[variable];
  if (named) {
    if (!existsSync(named)) throw new Error(`${variable} names ${named}, which does not exist`);
    return named;
  }
  for (const name of names) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error(missing);
}
