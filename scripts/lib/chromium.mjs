// Debian's chromium under Playwright, with nothing of its own that goes on the network: found
// on PATH (chromium, chromium-browser) or named by QUENVAR_CHROMIUM, headless, in a new empty
// profile folder, and without its sandbox only when running as root (which it refuses).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromium } from 'playwright-core';

import { findProgram } from './find-program.mjs';

export const CHROMIUM_FLAGS = ['--disable-gpu', '--disable-quic', '--no-first-run',
                               '--disable-background-networking', '--disable-component-update',
                               '--disable-sync'];

export function findChromium() {
  return findProgram({ variable: 'QUENVAR_CHROMIUM', names: ['chromium', 'chromium-browser'],
                       missing: 'no chromium on PATH (Debian: apt-get install chromium), nor QUENVAR_CHROMIUM' });
}

// A browser context of its own; close() ends the browser and removes the profile folder. With
// `profile` (a folder), the browser uses that one and close() leaves it, so that the next
// launch with it finds what the last one kept (service workers, caches, storage).
export async function launch({ profile: kept, ...options } = {}) {
  const profile = kept ?? mkdtempSync(join(tmpdir(), 'quenvar-chromium-'));
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: !root,
    args: CHROMIUM_FLAGS,
    ...options,
  });
  return {
    context,
    async close() {
      await context.close();
      if (!kept) rmSync(profile, { recursive: true, force: true });
    },
  };
}
