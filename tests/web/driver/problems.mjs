// What goes wrong on a page, as the tests collect it from Playwright's and Puppeteer's pages
// alike: page errors and console errors into `problems`, and, run in every page before its own
// scripts, a console error for each refusal of the page's content policy (so that it is caught
// as a console error too).
//
//   watchProblems(page, problems);
//   await context.addInitScript(reportPolicyRefusals);   // Puppeteer: page.evaluateOnNewDocument
export function watchProblems(page, problems) {
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
}

export function reportPolicyRefusals() {
  document.addEventListener('securitypolicyviolation',
    (e) => console.error(`refused by the page's policy: ${e.violatedDirective} ${e.blockedURI}`));
}
