// Where the tests find what they test, from the environment that ctest sets (tests/web/
// CMakeLists.txt): the page, the native quenvar-calc, the configured website address, and the
// folder for screenshots.
import { existsSync, mkdirSync } from 'node:fs';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (run the tests through ctest in the web build)`);
  return value;
}

export const settings = {
  get page() {
    const page = required('QUENVAR_PAGE');
    if (!existsSync(page)) throw new Error(`no page at ${page}: build the target quenvar_page`);
    return page;
  },
  get calc() {
    const calc = required('QUENVAR_CALC');
    if (!existsSync(calc))
      throw new Error(`no quenvar-calc at ${calc}: build the native one (build/native) or set QUENVAR_NATIVE_CALC`);
    return calc;
  },
  get website() { return required('QUENVAR_WEBSITE'); },
  get out() {
    const out = required('QUENVAR_WEB_OUT');
    mkdirSync(out, { recursive: true });
    return out;
  },
};
