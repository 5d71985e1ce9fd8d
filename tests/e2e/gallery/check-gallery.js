// Checks a Gallery site in headless Chromium, opened from file://: the layout at a phone's and a
// desktop's size, the lightbox by keyboard, swipe and the Back button, every photo reached with
// scripts off, and axe-core on the index and a photo page in light and dark. With --screenshots DIR
// it saves pictures of the index and a photo page instead.
//
//   node check-gallery.js SITE_FOLDER [--screenshots DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');
const chromium = require('./chromium');

const site = path.resolve(process.argv[2]);
const shotsAt = process.argv.indexOf('--screenshots');
const shots = shotsAt > 0 ? path.resolve(process.argv[shotsAt + 1]) : null;
const indexUrl = pathToFileURL(path.join(site, 'index.htm')).href;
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
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// Scrolls to the end so that lazy images load, then checks each one. On the index, each photo's
// link is as high laid out as the browser assumes it while it skips it far from the screen (a copy
// whose content is always skipped shows the assumption).
async function checkImages(page, label) {
  const odd = await page.$$eval('.rows a', (as) => as.flatMap((a, i) => {
    const skipped = a.cloneNode(true);
    skipped.style.contentVisibility = 'hidden';
    skipped.style.containIntrinsicSize = 'none';
    a.after(skipped);
    const assumed = skipped.getBoundingClientRect().height;
    skipped.remove();
    const shown = a.getBoundingClientRect().height;
    return Math.abs(shown - assumed) > 1 ? [`photo ${i + 1} is ${shown} high, ${assumed} while skipped`] : [];
  }));
  for (const o of odd) failures.push(label + ': ' + o);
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
      if (!(img.complete && img.naturalWidth > 0)) out.push('not loaded ' + img.currentSrc);
      const natural = img.naturalWidth / img.naturalHeight;
      const stated = img.getAttribute('width') / img.getAttribute('height');
      if (Math.abs(natural / stated - 1) > 0.02) out.push('stated shape differs ' + img.currentSrc);
      const box = img.getBoundingClientRect();
      const fit = getComputedStyle(img).objectFit;
      if (fit !== 'contain' && Math.abs(box.width / box.height / natural - 1) > 0.03)
        out.push('distorted ' + img.currentSrc + ' ' + box.width + 'x' + box.height);
    }
    if (document.documentElement.scrollWidth > innerWidth) out.push('scrolls sideways ' + document.documentElement.scrollWidth);
    for (const el of document.querySelectorAll('a, button')) {
      const r = el.getBoundingClientRect();
      if (r.width && (r.height < 44 || r.width < 44)) out.push('small target ' + el.textContent.trim() + ' ' + r.width + 'x' + r.height);
    }
    for (const el of document.querySelectorAll('p, a, h1, li, button')) {
      if (el.textContent.trim() && parseFloat(getComputedStyle(el).fontSize) < 16) out.push('small text ' + el.textContent.trim());
    }
    return out;
  });
  for (const p of problems) failures.push(label + ': ' + p);
}

async function lightboxState(page) {
  return page.evaluate(() => {
    const box = document.querySelector('dialog.lb');
    return {
      open: !!(box && box.open),
      hash: location.hash,
      shown: box ? box.querySelector('img').getAttribute('srcset') : '',
      caption: box ? box.querySelector('p').textContent : '',
      alt: box ? box.querySelector('img').alt : '',
      focus: document.activeElement ? document.activeElement.closest('li')?.id || document.activeElement.tagName : '',
    };
  });
}

async function checkLightbox(browser, viewport, label, ids) {
  const page = await open(browser, viewport, indexUrl);
  const srcsets = await page.$$eval('.rows a', (as) => as.map((a) => a.getAttribute('data-srcset')));
  // A photo's title is its caption, or its thumbnail's text where it has none.
  const titles = await page.$$eval('.rows a', (as) => as.map((a) => (a.querySelector('span') || {}).textContent || a.querySelector('img').alt));
  const named = (state, i) => state.alt === titles[i] && state.caption.startsWith(titles[i] + ' (' + (i + 1) + ' / ');
  await page.focus('.rows a');
  await page.keyboard.press('Enter');
  let s = await lightboxState(page);
  check(s.open && s.hash === '#' + ids[0] && s.shown === srcsets[0] && named(s, 0), label + ': Enter opens the first photo ' + JSON.stringify(s));
  await page.keyboard.press('ArrowRight');
  s = await lightboxState(page);
  check(s.hash === '#' + ids[1] && s.shown === srcsets[1] && named(s, 1), label + ': ArrowRight shows the second ' + JSON.stringify(s));
  await page.keyboard.press('End');
  s = await lightboxState(page);
  check(s.hash === '#' + ids[ids.length - 1], label + ': End shows the last ' + JSON.stringify(s));
  await page.keyboard.press('Home');
  s = await lightboxState(page);
  check(s.hash === '#' + ids[0], label + ': Home shows the first ' + JSON.stringify(s));
  await page.keyboard.press('ArrowLeft');
  s = await lightboxState(page);
  check(s.hash === '#' + ids[0] && s.open, label + ': ArrowLeft stops at the first ' + JSON.stringify(s));
  await page.keyboard.press('ArrowRight');
  await page.goBack();
  s = await lightboxState(page);
  check(s.open && s.hash === '#' + ids[0] && s.shown === srcsets[0], label + ': Back returns to the first ' + JSON.stringify(s));
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Escape');
  s = await lightboxState(page);
  check(!s.open && s.focus === ids[1], label + ': Esc closes, focus on the shown photo ' + JSON.stringify(s));
  // A shared address opens its photo.
  await page.goto(indexUrl + '#' + ids[2]);
  await page.reload({ waitUntil: 'load' });
  s = await lightboxState(page);
  check(s.open && s.shown === srcsets[2], label + ': a shared address opens its photo ' + JSON.stringify(s));
  if (viewport.hasTouch) {
    // A swipe, then the photo it leads to (given a moment: touches a moment apart are no double tap).
    const swipe = async (from, to, hash) => {
      await page.touchscreen.touchStart(from, 400);
      await page.touchscreen.touchMove(to, 405);
      await page.touchscreen.touchEnd();
      await page.waitForFunction((h) => location.hash === h, { timeout: 2000 }, hash).catch(() => {});
      await new Promise((r) => setTimeout(r, 400));
    };
    await swipe(300, 80, '#' + ids[3]);
    s = await lightboxState(page);
    check(s.hash === '#' + ids[3], label + ': swipe left shows the next ' + JSON.stringify(s));
    await swipe(80, 300, '#' + ids[2]);
    s = await lightboxState(page);
    check(s.hash === '#' + ids[2], label + ': swipe right shows the previous ' + JSON.stringify(s));
  }
  await page.close();
}

// With scripts off, from the index: every photo page, each reached from the index and by Next.
async function checkWithoutScripts(browser, label) {
  const page = await open(browser, desktop, indexUrl, { scripts: false });
  const pages = await page.$$eval('.rows a', (as) => as.map((a) => a.href));
  let url = pages[0], seen = 0;
  while (url) {
    await page.goto(url, { waitUntil: 'load' });
    const ok = await page.$eval('img.view', (img) => img.complete && img.naturalWidth > 0).catch(() => false);
    check(ok, label + ': photo shows on ' + url);
    check(page.url() === pages[seen], label + ': Next leads to photo ' + (seen + 1));
    ++seen;
    url = await page.$eval('a[rel=next]', (a) => a.href).catch(() => null);
  }
  check(seen === pages.length, label + ': reached ' + seen + ' of ' + pages.length);
  const back = await page.$eval('a.up', (a) => a.href);
  check(back.startsWith(indexUrl), label + ': back to album ' + back);
  await page.close();
}

async function checkAxe(browser, url, label, dark) {
  const page = await open(browser, desktop, url, { dark });
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  for (const v of result.violations)
    failures.push(label + ': axe ' + v.id + ' ' + v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', '));
  await page.close();
}

async function screenshots(browser, photoUrl) {
  fs.mkdirSync(shots, { recursive: true });
  for (const [name, viewport] of [['phone', phone], ['desktop', desktop]]) {
    for (const dark of [false, true]) {
      const scheme = dark ? 'dark' : 'light';
      let page = await open(browser, viewport, indexUrl, { dark });
      await page.waitForNetworkIdle({ idleTime: 200, timeout: 10000 }).catch(() => {});
      await page.screenshot({ path: path.join(shots, `index-${name}-${scheme}.png`) });
      await page.click('.rows a');
      await new Promise((r) => setTimeout(r, 500));
      await page.screenshot({ path: path.join(shots, `lightbox-${name}-${scheme}.png`) });
      await page.close();
      page = await open(browser, viewport, photoUrl, { dark });
      await page.waitForNetworkIdle({ idleTime: 200, timeout: 10000 }).catch(() => {});
      await page.screenshot({ path: path.join(shots, `photo-${name}-${scheme}.png`) });
      await page.close();
    }
  }
}

(async () => {
  const browser = await chromium.launch();
  try {
    const index = await open(browser, desktop, indexUrl);
    const ids = await index.$$eval('.rows li', (lis) => lis.map((li) => li.id));
    const photoUrl = await index.$eval('.rows li:nth-child(2) a', (a) => a.href);
    await index.close();
    if (shots) {
      await screenshots(browser, photoUrl);
    } else {
      for (const [label, viewport] of [['phone', phone], ['desktop', desktop]]) {
        for (const url of [indexUrl, photoUrl]) {
          const page = await open(browser, viewport, url);
          await checkImages(page, label + ' ' + path.basename(url));
          await page.close();
        }
        await checkLightbox(browser, viewport, label + ' lightbox', ids);
      }
      await checkWithoutScripts(browser, 'scripts off');
      for (const dark of [false, true]) {
        await checkAxe(browser, indexUrl, 'index' + (dark ? ' dark' : ''), dark);
        await checkAxe(browser, photoUrl, 'photo page' + (dark ? ' dark' : ''), dark);
      }
    }
  } finally {
    await browser.closeAndForget();
  }
  for (const f of failures) console.log('FAIL ' + f);
  console.log(failures.length ? failures.length + ' failures' : 'gallery checks passed');
  process.exit(failures.length ? 1 : 0);
})().catch((e) => {
  console.log('FAIL ' + (e.stack || e));
  process.exit(1);
});
