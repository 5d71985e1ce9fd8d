// Prints the scores, the layout shift and what the page loaded (bytes, requests) of Lighthouse
// reports. Lighthouse's load includes the lazy images Chromium fetches well below the screen.
//
//   node scores.js LABEL REPORT.json...
'use strict';
const fs = require('fs');
const [label, ...reports] = process.argv.slice(2);
for (const file of reports) {
  const r = JSON.parse(fs.readFileSync(file, 'utf8'));
  const score = (c) => Math.round(100 * r.categories[c].score);
  const requests = r.audits['network-requests'].details.items;
  const bytes = requests.reduce((sum, item) => sum + (item.transferSize || 0), 0);
  const form = r.configSettings.formFactor;
  console.log(`${label.padEnd(22)} ${form.padEnd(8)} perf ${score('performance')} a11y ${score('accessibility')} ` +
    `bp ${score('best-practices')} seo ${score('seo')}  CLS ${r.audits['cumulative-layout-shift'].numericValue.toFixed(3)}  ` +
    `LCP ${(r.audits['largest-contentful-paint'].numericValue / 1000).toFixed(2)} s  ` +
    `loaded ${(bytes / 1024).toFixed(1)} KB in ${requests.length} requests`);
  for (const c of ['performance', 'accessibility', 'best-practices', 'seo']) {
    for (const ref of r.categories[c].auditRefs) {
      const a = r.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 0.9) console.log(`    ${c}: ${ref.id} ${a.score} ${a.displayValue || ''}`);
    }
  }
}
