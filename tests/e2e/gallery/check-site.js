// Checks a site's home page in headless Chromium, opened from file://: covers loaded and sized,
// no layout shift, nothing wider than the screen at a phone's and a desktop's size; the keyboard
// reaches every album in order and Enter opens it; each album opens from the home page, and the
// Gallery's pages link back to it, with scripts on and off; axe-core in light and dark. With
// --screenshots DIR it saves pictures of the home page instead.
//
//   node check-site.js SITE_FOLDER [--screenshots DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const { failures, check, phone, desktop, open, checkAxe, runChecks } = require('./browser');

const site = path.resolve(process.argv[2]);
const shotsAt = process.argv.indexOf('--screenshots');
const shots = shotsAt > 0 ? path.resolve(process.argv[shotsAt + 1]) : null;
const homeUrl = pathToFileURL(path.join(site, 'index.htm')).href;

// Scrolls to the end so that lazy covers load, then checks each one and the page's layout.
async function checkHome(browser, viewport, label) {
  const page = await open(browser, viewport, homeUrl);
  await page.evaluate(async () => {
    for (let y = 0; y < document.documentElement.scrollHeight; y += innerHeight / 2) {
      scrollTo(0, y);
      await new Promise((r) => setTimeout(r, 30));
    }
  });
  await page.waitForNetworkIdle({ idleTime: 200, timeout: 10000 }).catch(() => {});
  const problems = await page.evaluate(async () => {
    const out = [];
    for (const img of document.images) {
      await img.decode().catch(() => {});
      if (!img.getAttribute('width') || !img.getAttribute('height')) out.push('unsized ' + img.src);
      if (!(img.complete && img.naturalWidth > 0)) out.push('not loaded ' + img.src);
      const box = img.getBoundingClientRect();
      if (Math.abs(box.width / box.height - 4 / 3) > 0.02) out.push('cover not 4:3 ' + box.width + 'x' + box.height);
    }
    if (document.documentElement.scrollWidth > innerWidth) out.push('scrolls sideways ' + document.documentElement.scrollWidth);
    for (const el of document.querySelectorAll('p, a, h1, h2, h3, li')) {
      if (el.textContent.trim() && parseFloat(getComputedStyle(el).fontSize) < 16) out.push('small text ' + el.textContent.trim());
    }
    for (const a of document.querySelectorAll('a')) {
      const r = a.getBoundingClientRect();
      if (r.height < 44 || r.width < 44) out.push('small target ' + a.textContent.trim());
    }
    return out;
  });
  for (const p of problems) failures.push(label + ': ' + p);
  const shift = await page.evaluate(() => window.__shift);
  check(shift === 0, label + ': layout shift ' + shift);
  await page.close();
}

// Tab from the top reaches every album's link in page order; Enter on the first opens its album.
async function checkKeyboard(browser, albums) {
  const page = await open(browser, desktop, homeUrl);
  const reached = [];
  for (let i = 0; i < albums.length + 2; ++i) {
    await page.keyboard.press('Tab');
    const href = await page.evaluate(() => document.activeElement && document.activeElement.href);
    if (href && !reached.includes(href)) reached.push(href);
  }
  check(JSON.stringify(reached.slice(0, albums.length)) === JSON.stringify(albums), 'keyboard reaches ' + JSON.stringify(reached));
  await page.focus('.albums a');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.keyboard.press('Enter')]);
  check(page.url() === albums[0], 'Enter opens the first album: ' + page.url());
  await page.close();
}

// Each album from the home page, and back: a Gallery album's index and photo page link to it.
async function checkLinks(browser, albums, scripts) {
  const label = scripts ? 'links' : 'links, scripts off';
  const page = await open(browser, desktop, homeUrl, { scripts });
  let galleries = 0;
  for (const album of albums) {
    await page.goto(album, { waitUntil: 'load' });
    const title = await page.title();
    check(title.length > 0, label + ': ' + album + ' opens');
    const isGallery = await page.$('.rows').then((e) => !!e);
    if (!isGallery) continue;
    ++galleries;
    const home = await page.$eval('a.site', (a) => a.href).catch(() => '');
    check(home === homeUrl, label + ': the album links home: ' + home);
    const photo = await page.$eval('.rows a', (a) => a.href);
    await page.goto(photo, { waitUntil: 'load' });
    const fromPhoto = await page.$eval('a.site', (a) => a.href).catch(() => '');
    check(fromPhoto === homeUrl, label + ': a photo page links home: ' + fromPhoto);
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('a.site')]);
    check(page.url() === homeUrl, label + ': the link leads home: ' + page.url());
  }
  check(galleries > 0, label + ': no Gallery album to check the way back');
  await page.close();
}

runChecks('site', async (browser) => {
  if (shots) {
    fs.mkdirSync(shots, { recursive: true });
    for (const [name, viewport] of [['phone', phone], ['desktop', desktop]]) {
      for (const dark of [false, true]) {
        const page = await open(browser, viewport, homeUrl, { dark });
        await page.waitForNetworkIdle({ idleTime: 200, timeout: 10000 }).catch(() => {});
        await page.screenshot({ path: path.join(shots, `home-${name}-${dark ? 'dark' : 'light'}.png`), fullPage: true });
        await page.close();
      }
    }
    return;
  }
  const home = await open(browser, desktop, homeUrl, { scripts: false });
  const albums = await home.$$eval('.albums a', (as) => as.map((a) => a.href));
  await home.close();
  check(albums.length > 1, 'albums on the home page: ' + albums.length);
  await checkHome(browser, phone, 'phone');
  await checkHome(browser, desktop, 'desktop');
  await checkKeyboard(browser, albums);
  await checkLinks(browser, albums, true);
  await checkLinks(browser, albums, false);
  await checkAxe(browser, homeUrl, 'home page', false);
  await checkAxe(browser, homeUrl, 'home page dark', true);
});
