// Opens sites whose photos carry hostile text (descriptions, names) in headless Chromium: no page
// raises a dialog or a script error when it loads, when any of its links is clicked or when the
// arrow keys are pressed, and a slide show runs and shows its captions as text.
//
//   node check-inert-text.js --captions JSON SITE_FOLDER...
//
// JSON is the list of captions the slide show (the site whose page has a slide list) must show.
'use strict';
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const chromium = require('./chromium');

const args = process.argv.slice(2);
const captionsAt = args.indexOf('--captions');
const captions = captionsAt >= 0 ? JSON.parse(args.splice(captionsAt, 2)[1]) : [];
const sites = args.map((a) => path.resolve(a));
const failures = [];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Opens `url`, runs `action` on it, and notes every dialog and script error on the way.
async function visit(browser, url, label, action) {
  const page = await browser.newPage();
  page.on('dialog', async (d) => {
    failures.push(label + ': dialog "' + d.message() + '"');
    await d.dismiss().catch(() => {});
  });
  page.on('pageerror', (e) => failures.push(label + ': script error: ' + e.message));
  await page.goto(url, { waitUntil: 'load' });
  await sleep(150);
  let result;
  if (action) result = await action(page);
  await sleep(250);
  await page.close();
  return result;
}

// Every link of every frame of the page, as [frame index, link index].
async function linksOf(browser, url, label) {
  return visit(browser, url, label, async (page) => {
    const found = [];
    const frames = page.frames();
    for (let f = 0; f < frames.length; ++f) {
      const count = await frames[f].$$eval('a[href]', (as) => as.length).catch(() => 0);
      for (let i = 0; i < count; ++i) found.push([f, i]);
    }
    return found;
  });
}

async function checkSlideShow(page, label) {
  const values = [];
  const start = await page.$('input[type=button][value="Start SlideShow"]');
  if (!start) return false;
  await start.click();
  const steps = (captions.length + 1) * 5;
  for (let i = 0; i < steps; ++i) {
    const value = await page.$eval('input[name=picbox]', (b) => b.value).catch(() => null);
    if (value !== null && !values.includes(value)) values.push(value);
    await sleep(200);
  }
  for (const c of captions) {
    if (!values.includes(c)) failures.push(label + ': the slide show never showed ' + JSON.stringify(c) +
      ' (shown: ' + JSON.stringify(values) + ')');
  }
  return true;
}

(async () => {
  const browser = await chromium.launch();
  // A link may open its page in another window (a frame's target opened without the frameset).
  browser.on('targetcreated', async (target) => {
    const page = await target.page().catch(() => null);
    if (!page) return;
    page.on('dialog', async (d) => {
      failures.push(target.url() + ': dialog "' + d.message() + '"');
      await d.dismiss().catch(() => {});
    });
  });
  let slideShows = 0;
  try {
    for (const site of sites) {
      const pages = fs.readdirSync(site).filter((n) => n.endsWith('.htm')).sort();
      for (const name of pages) {
        const url = pathToFileURL(path.join(site, name)).href;
        const label = path.basename(site) + '/' + name;
        const links = await linksOf(browser, url, label);
        for (const [f, i] of links) {
          await visit(browser, url, label + ' link ' + i, async (page) => {
            const link = (await page.frames()[f].$$('a[href]'))[i];
            await link.click().catch(() => {});
          });
        }
        for (const key of ['ArrowLeft', 'ArrowRight']) {
          await visit(browser, url, label + ' ' + key, (page) => page.keyboard.press(key));
        }
        if (name === 'index.htm' && await visit(browser, url, label + ' slide show',
          (page) => checkSlideShow(page, label))) ++slideShows;
      }
    }
  } finally {
    await browser.closeAndForget();
  }
  if (captions.length && !slideShows) failures.push('no slide show was found');
  for (const f of failures) console.log('FAIL ' + f);
  console.log(failures.length ? failures.length + ' failures' : 'no page acted on its text');
  process.exit(failures.length ? 1 : 0);
})().catch((e) => {
  console.log('FAIL ' + (e.stack || e));
  process.exit(1);
});
