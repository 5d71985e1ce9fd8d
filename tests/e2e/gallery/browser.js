// What the site's browser checks use: the phone and the desktop they look at, Chromium started
// for them (chromium.js), a page opened from file:// (scripts on or off, light or dark, its layout
// shifts summed in window.__shift), axe-core run on a page, and the list of failures they print
// at the end.
'use strict';
const fs = require('fs');
const { launch } = require('./chromium');

const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
}
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const desktop = { width: 1366, height: 768, deviceScaleFactor: 1 };

async function open(browser, viewport, url, { scripts = true, dark = false } = {}) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => failures.push('script error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') failures.push('console: ' + m.text()); });
  await page.setJavaScriptEnabled(scripts);
  await page.setViewport(viewport);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: dark ? 'dark' : 'light' }]);
  await page.evaluateOnNewDocument(() => {
    window.__shift = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.__shift += e.value;
    }).observe({ type: 'layout-shift', buffered: true });
  });
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

async function checkAxe(browser, url, label, dark) {
  const page = await open(browser, desktop, url, { dark });
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  for (const v of result.violations)
    failures.push(label + ': axe ' + v.id + ' ' + v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', '));
  await page.close();
}

// Runs `checks` with a headless Chromium of a profile of its own, prints the failures and ends the
// process: status 0 when there were none.
function runChecks(name, checks) {
  (async () => {
    const browser = await launch();
    try {
      await checks(browser);
    } finally {
      await browser.closeAndForget();
    }
    for (const f of failures) console.log('FAIL ' + f);
    console.log(failures.length ? failures.length + ' failures' : name + ' checks passed');
    process.exit(failures.length ? 1 : 0);
  })().catch((e) => {
    console.log('FAIL ' + (e.stack || e));
    process.exit(1);
  });
}

module.exports = { failures, check, phone, desktop, open, checkAxe, runChecks };
