// Checks a Gallery site in headless Chromium, opened from file://: the layout at a phone's and a
// desktop's size, the viewer by keyboard, touch and mouse with the history it leaves, the photo
// pages' links and swipe, every photo reached with scripts off, and axe-core on the index (with
// the viewer open) and a photo page in light and dark. With --screenshots DIR it saves pictures of
// the index, the viewer (open, loading, with details) and a photo page instead.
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

async function viewerState(page) {
  return page.evaluate(() => {
    const box = document.querySelector('dialog.lb');
    const img = box && box.querySelector('img:not([aria-hidden]):not(.ph)');
    const seen = (sel) => { const e = box && box.querySelector(sel); return !!(e && e.getClientRects().length); };
    return {
      open: !!(box && box.open),
      hash: location.hash,
      length: history.length,
      shown: img ? img.getAttribute('srcset') : '',
      alt: img ? img.alt : '',
      decoding: img ? img.decoding : '',
      text: box ? box.innerText : '',
      prev: seen('[aria-label="Previous photo"]'),
      next: seen('[aria-label="Next photo"]'),
      scrollY,
      focus: document.activeElement ? document.activeElement.closest('li')?.id || document.activeElement.tagName : '',
    };
  });
}
// A check that stops at a missing element or a timeout fails, and the others still run.
async function guarded(label, run) {
  try {
    await run();
  } catch (e) {
    failures.push(label + ': ' + e.message);
  }
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// The viewer by keyboard and the history: one entry for the viewer however many photos it shows,
// gone again when it closes (by Esc, its button or Back); "#view=ID" opens a photo, "#ID" only
// scrolls to it.
async function checkViewer(browser, viewport, label, ids, titles) {
  const page = await open(browser, viewport, indexUrl);
  const srcsets = await page.$$eval('.rows a', (as) => as.map((a) => a.getAttribute('data-srcset')));
  const named = (state, i) => state.alt === titles[i] && state.text.includes(titles[i]) &&
    state.text.includes((i + 1) + ' / ' + ids.length);
  const before = (await viewerState(page)).length;
  await page.focus('.rows a');
  await page.keyboard.press('Enter');
  let s = await viewerState(page);
  check(s.open && s.hash === '#view=' + ids[0] && s.shown === srcsets[0] && named(s, 0) && s.decoding === 'async',
    label + ': Enter opens the first photo ' + JSON.stringify(s));
  check(!s.prev && s.next, label + ': no Previous at the first photo ' + JSON.stringify(s));
  for (let i = 1; i <= 4; ++i) await page.keyboard.press('ArrowRight');
  s = await viewerState(page);
  check(s.hash === '#view=' + ids[4] && s.shown === srcsets[4] && named(s, 4) && s.length === before + 1,
    label + ': four steps take one history entry ' + JSON.stringify(s));
  await page.keyboard.press('End');
  s = await viewerState(page);
  check(s.hash === '#view=' + ids[ids.length - 1] && s.prev && !s.next, label + ': End shows the last, no Next ' + JSON.stringify(s));
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowLeft');
  s = await viewerState(page);
  check(s.hash === '#view=' + ids[0] && s.open, label + ': ArrowLeft stops at the first ' + JSON.stringify(s));
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Escape');
  await pause(100);
  s = await viewerState(page);
  check(!s.open && s.hash === '' && s.focus === ids[1] && s.length === before + 1,
    label + ': Esc closes, focus on the shown photo ' + JSON.stringify(s));
  await page.goBack();
  check(!page.url().startsWith(indexUrl), label + ': Back after Esc leaves the album ' + page.url());
  // Back closes the viewer; Close does, and the closed viewer is not in the history.
  await page.goto(indexUrl, { waitUntil: 'load' });
  await page.click('.rows li:nth-child(2) a');
  await page.keyboard.press('ArrowRight');
  await page.goBack();
  s = await viewerState(page);
  check(!s.open && s.hash === '' && s.focus === ids[2], label + ': Back closes the viewer ' + JSON.stringify(s));
  await page.click('.rows li:nth-child(2) a');
  await page.click('dialog.lb [aria-label=Close]');
  await pause(100);
  s = await viewerState(page);
  check(!s.open && s.hash === '', label + ': Close closes ' + JSON.stringify(s));
  // A shared address opens its photo; closed, the page stays the album's.
  await page.goto(indexUrl + '#view=' + ids[2]);
  await page.reload({ waitUntil: 'load' });
  s = await viewerState(page);
  check(s.open && s.shown === srcsets[2], label + ': a shared address opens its photo ' + JSON.stringify(s));
  await page.keyboard.press('Escape');
  await pause(100);
  s = await viewerState(page);
  check(!s.open && s.hash === '' && page.url().startsWith(indexUrl), label + ': Esc closes a shared photo ' + JSON.stringify(s));
  const last = ids[ids.length - 1];
  await page.goto(indexUrl + '#' + last);
  await page.reload({ waitUntil: 'load' });
  s = await viewerState(page);
  check(!s.open && await inView(page, last), label + ': #ID scrolls to the photo, no viewer ' + JSON.stringify(s));
  await page.close();
}

// An album of one photo (the index cut to its first as the browser reads it): the viewer shows
// no arrows and no Play.
async function checkOnePhoto(browser) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => failures.push('script error: ' + e.message));
  await page.evaluateOnNewDocument(() => {
    new MutationObserver(() => {
      for (const li of document.querySelectorAll('.rows li + li')) li.remove();
    }).observe(document, { childList: true, subtree: true });
  });
  await page.setViewport(desktop);
  await page.goto(indexUrl, { waitUntil: 'load' });
  await page.click('.rows a');
  const shown = await page.$$eval('dialog.lb button', (bs) => bs.filter((b) => b.getClientRects().length).map((b) => b.getAttribute('aria-label')));
  check((await page.$$('.rows li')).length === 1 && !shown.some((l) => /Previous|Next|Play/.test(l)),
    'one photo: no dead arrows ' + JSON.stringify(shown));
  await page.close();
}

async function inView(page, id) {
  return page.$eval('#' + id, (li) => {
    const r = li.getBoundingClientRect();
    return r.bottom > 0 && r.top < innerHeight;
  });
}

// Touch on a phone: the photo follows the finger, a swipe moves on, a pull down closes, a tap
// hides and shows the controls, a double tap and a pinch zoom (with the largest width), and the
// page behind never moves.
async function checkTouch(browser, viewport, label, ids) {
  const page = await open(browser, viewport, indexUrl);
  await page.evaluate(() => { document.body.style.paddingBottom = '3000px'; scrollTo(0, 60); });
  const scrolled = await page.evaluate(() => scrollY);
  await page.click('.rows li:nth-child(2) a');
  const photoBox = () => page.evaluate(() => {
    const r = document.querySelector('dialog.lb img:not(.ph)').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width };
  });
  const at = await photoBox();
  const cx = 200, cy = 400;
  await page.touchscreen.touchStart(cx + 100, cy);
  await page.touchscreen.touchMove(cx + 50, cy + 2);
  await page.touchscreen.touchMove(cx, cy + 4);
  const held = await photoBox();
  check(Math.abs(held.x - at.x + 100) < 10, label + ': the photo follows the finger ' + JSON.stringify([at, held]));
  await page.touchscreen.touchMove(cx - 150, cy + 4);
  await page.touchscreen.touchEnd();
  await pause(600);
  let s = await viewerState(page);
  check(s.hash === '#view=' + ids[2], label + ': swipe left shows the next ' + JSON.stringify(s));
  const swipe = async (x0, y0, x1, y1) => {
    await page.touchscreen.touchStart(x0, y0);
    await page.touchscreen.touchMove((x0 + x1) / 2, (y0 + y1) / 2);
    await page.touchscreen.touchMove(x1, y1);
    await page.touchscreen.touchEnd();
    await pause(600);
  };
  await swipe(80, cy, 300, cy + 5);
  s = await viewerState(page);
  check(s.hash === '#view=' + ids[1], label + ': swipe right shows the previous ' + JSON.stringify(s));
  // Up, and the wheel: the viewer stays, the page behind does not move.
  await swipe(cx, 600, cx, 150);
  await page.mouse.move(cx, cy);
  await page.mouse.wheel({ deltaY: 900 });
  await pause(300);
  s = await viewerState(page);
  check(s.open && s.scrollY === scrolled && s.hash === '#view=' + ids[1], label + ': swipe up and wheel leave the page behind ' + JSON.stringify(s));
  // A tap hides the controls, another shows them.
  const closeShown = () => page.$eval('dialog.lb [aria-label=Close]', (b) => b.getClientRects().length > 0);
  await page.touchscreen.tap(cx, cy);
  await pause(500);
  const hidden = !(await closeShown());
  await page.touchscreen.tap(cx, cy);
  await pause(500);
  check(hidden && await closeShown(), label + ': a tap hides the controls, the next shows them');
  // A double tap zooms in and asks for the largest width; a drag then pans; a double tap zooms out.
  await page.touchscreen.tap(cx, cy);
  await pause(80);
  await page.touchscreen.tap(cx, cy);
  await pause(400);
  const zoomed = await photoBox();
  const largest = await page.$eval('.rows li:nth-child(2) a', (a) => a.getAttribute('data-srcset').split(',').pop().trim().split(' ')[0]);
  const wants = await page.$eval('dialog.lb img:not(.ph)', (img) => img.sizes);
  check(zoomed.width > at.width * 2 && wants === (await page.$eval('.rows li:nth-child(2) a', (a) => a.getAttribute('data-srcset').split(',').pop().trim().split(' ')[1].replace('w', 'px'))),
    label + ': a double tap zooms for the largest width ' + JSON.stringify([at, zoomed, wants, largest]));
  await swipe(cx, cy, cx + 60, cy + 60);
  const panned = await photoBox();
  s = await viewerState(page);
  check(panned.x !== zoomed.x && s.hash === '#view=' + ids[1] && s.open, label + ': a drag pans the zoomed photo ' + JSON.stringify([zoomed, panned, s]));
  await page.touchscreen.tap(cx, cy);
  await pause(80);
  await page.touchscreen.tap(cx, cy);
  await pause(400);
  check(Math.abs((await photoBox()).width - at.width) < 2, label + ': a double tap zooms out');
  // Two fingers apart zoom.
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  await touch('touchStart', [[cx - 20, cy], [cx + 20, cy]]);
  await touch('touchMove', [[cx - 60, cy], [cx + 60, cy]]);
  await touch('touchMove', [[cx - 100, cy], [cx + 100, cy]]);
  await touch('touchEnd', []);
  await pause(200);
  check((await photoBox()).width > at.width * 2, label + ': a pinch zooms');
  await page.touchscreen.tap(cx, cy);
  await pause(80);
  await page.touchscreen.tap(cx, cy);
  await pause(400);
  // Pulled down, the viewer closes.
  await page.touchscreen.touchStart(cx, 250);
  await page.touchscreen.touchMove(cx, 350);
  await page.touchscreen.touchMove(cx, 500);
  await page.touchscreen.touchMove(cx, 650);
  await page.touchscreen.touchEnd();
  await pause(400);
  s = await viewerState(page);
  check(!s.open && s.hash === '' && s.scrollY === scrolled, label + ': a pull down closes ' + JSON.stringify(s));
  await page.close();
}

// The desktop: a click at a photo's side moves on, the wheel leaves the page behind alone, the
// focus ring shows outside the photo in two colours.
async function checkDesktop(browser, label, ids) {
  const page = await open(browser, desktop, indexUrl);
  await page.evaluate(() => { document.body.style.paddingBottom = '3000px'; scrollTo(0, 40); });
  const scrolled = await page.evaluate(() => scrollY);
  await page.keyboard.press('Tab');
  const ring = await page.evaluate(() => {
    const a = document.activeElement, cs = getComputedStyle(a);
    return { tag: a.tagName, style: cs.outlineStyle, offset: parseFloat(cs.outlineOffset), width: parseFloat(cs.outlineWidth), shadow: cs.boxShadow };
  });
  check(ring.tag === 'A' && ring.style !== 'none' && ring.offset >= 0 && ring.width >= 2 && ring.shadow !== 'none',
    label + ': the focus ring lies outside the photo in two colours ' + JSON.stringify(ring));
  await page.click('.rows li:nth-child(2) a');
  const stage = await page.$eval('dialog.lb img:not(.ph)', (img) => { const r = img.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
  await page.mouse.click(stage.x + stage.w * 0.9, stage.y + stage.h / 2);
  let s = await viewerState(page);
  check(s.hash === '#view=' + ids[2], label + ': a click at the right side shows the next ' + JSON.stringify(s));
  await page.mouse.click(stage.x + stage.w * 0.1, stage.y + stage.h / 2);
  s = await viewerState(page);
  check(s.hash === '#view=' + ids[1], label + ': a click at the left side shows the previous ' + JSON.stringify(s));
  await page.mouse.wheel({ deltaY: 1200 });
  await pause(300);
  s = await viewerState(page);
  check(s.open && s.scrollY === scrolled, label + ': the wheel leaves the page behind ' + JSON.stringify(s));
  // The viewer's other buttons: download of the largest width, full screen, details when the
  // photo has them (put in here as the page would hold them).
  const largest = await page.$eval('.rows li:nth-child(2) a', (a) => a.getAttribute('data-srcset').split(',').pop().trim().split(' ')[0]);
  const tools = await page.evaluate(() => {
    const box = document.querySelector('dialog.lb'), dl = box.querySelector('a[download]');
    const seen = (sel) => { const e = box.querySelector(sel); return !!(e && e.getClientRects().length); };
    return { download: dl ? dl.getAttribute('href') : null, full: seen('[aria-label="Full screen"]'), info: seen('[aria-label=Details]'),
      share: !!navigator.share === seen('[aria-label=Share]'), fullscreenEnabled: document.fullscreenEnabled };
  });
  check(tools.download === largest && tools.full === tools.fullscreenEnabled && !tools.info && tools.share,
    label + ': download, full screen, no details without them ' + JSON.stringify([tools, largest]));
  await page.keyboard.press('Escape');
  await page.$eval('.rows li:nth-child(3)', (li) => li.insertAdjacentHTML('beforeend',
    '<dl hidden><dt>Camera</dt><dd>Test camera &lt;b&gt;</dd><dt>Aperture</dt><dd>f/2.8</dd></dl>'));
  await page.click('.rows li:nth-child(3) a');
  await page.click('dialog.lb [aria-label=Details]');
  const info = await page.$eval('dialog.lb [aria-label=Details]', (b) => {
    const panel = document.getElementById(b.getAttribute('aria-controls'));
    return { expanded: b.getAttribute('aria-expanded'), text: panel && panel.getClientRects().length ? panel.innerText : '' };
  });
  check(info.expanded === 'true' && info.text.includes('Test camera <b>') && info.text.includes('f/2.8'),
    label + ': Details shows the photo\'s list ' + JSON.stringify(info));
  await runAxe(page, label + ' viewer with details');
  await page.close();
}

// At 320 pixels the viewer's title is whole, on lines of its own, and nothing scrolls sideways.
async function checkNarrowTitle(browser, label, titles) {
  const narrow = { width: 320, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
  const page = await open(browser, narrow, indexUrl);
  const longest = titles.reduce((best, t, i) => (t.length > titles[best].length ? i : best), 0);
  await page.click(`.rows li:nth-child(${longest + 1}) a`);
  const seen = await page.evaluate((title) => {
    const box = document.querySelector('dialog.lb');
    const holder = [...box.querySelectorAll('p, h2, div')].find((e) => e.textContent === title);
    if (!holder) return 'no element holds the title alone';
    const r = holder.getBoundingClientRect();
    const out = [];
    if (holder.scrollWidth > holder.clientWidth || holder.scrollHeight > holder.clientHeight + 1) out.push('clipped');
    if (r.left < 0 || r.right > innerWidth || r.top < 0 || r.bottom > innerHeight) out.push('off screen ' + JSON.stringify(r));
    if (box.scrollWidth > innerWidth) out.push('viewer scrolls sideways');
    for (const b of box.querySelectorAll('button, a')) {
      const br = b.getBoundingClientRect();
      if (br.width && br.right > innerWidth + 0.5) out.push('button off screen ' + b.getAttribute('aria-label'));
    }
    return out.join(', ');
  }, titles[longest]);
  check(seen === '', label + ': the whole title at 320 px: ' + seen);
  await page.close();
}

// While the photo comes over a slow line, the thumbnail stands in at once, with a sign of it.
async function checkLoading(browser, viewport, label) {
  const server = await serve(site);
  const page = await open(browser, viewport, server.url + 'index.htm');
  await page.waitForNetworkIdle({ idleTime: 200, timeout: 10000 }).catch(() => {});
  // Every width of a photo but the one its thumbnail shows comes late.
  const slowDown = async (nth) => {
    const [thumb, widths] = await page.$eval(`.rows li:nth-child(${nth}) a`, (a) => [a.querySelector('img').currentSrc.split('/').pop(),
      [a.getAttribute('data-srcset'), ...[...a.querySelectorAll('source')].map((s) => s.getAttribute('srcset'))].join(',')]);
    for (const entry of widths.split(',')) {
      const name = decodeURIComponent(entry.trim().split(' ')[0]);
      if (name !== decodeURIComponent(thumb)) server.slow.add('/' + name);
    }
    return thumb;
  };
  let thumb = await slowDown(2);
  await page.click('.rows li:nth-child(2) a');
  await pause(300);
  const drawn = () => page.evaluate(() => {
    const box = document.querySelector('dialog.lb');
    const big = [...box.querySelectorAll('img')].filter((img) => img.getBoundingClientRect().width > innerWidth / 2 &&
      getComputedStyle(img).visibility !== 'hidden' && getComputedStyle(img).opacity > 0.5);
    // An image still showing what it showed before its next source comes is drawn, though not complete.
    return { loaded: big.filter((img) => img.naturalWidth > 0).map((img) => img.currentSrc.split('/').pop()),
      busy: !!box.querySelector('[aria-busy=true]') };
  });
  const early = await drawn();
  if (shots) await page.screenshot({ path: path.join(shots, `viewer-loading-${label.split(' ')[0]}.png`) });
  check(early.loaded.length === 1 && early.loaded[0] === thumb && early.busy,
    label + ': the thumbnail stands in while the photo loads ' + JSON.stringify(early));
  await page.waitForFunction(() => !document.querySelector('dialog.lb [aria-busy=true]'), { timeout: 8000 }).catch(() => {});
  const late = await drawn();
  check(late.loaded.length === 1 && late.loaded[0] !== thumb && !late.busy, label + ': the photo replaces it ' + JSON.stringify(late));
  // The last photo's thumbnail (not the photo shown before) while the last one comes.
  thumb = await slowDown(await page.$$eval('.rows li', (lis) => lis.length));
  await page.keyboard.press('End');
  await pause(300);
  const next = await drawn();
  check(next.loaded.length === 1 && next.loaded[0] === thumb && next.busy, label + ': the next thumbnail stands in ' + JSON.stringify(next));
  await page.close();
  server.close();
}

// The site over HTTP, each file named in `slow` a second and a half late.
function serve(folder) {
  const http = require('http');
  const types = { '.htm': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.jpg': 'image/jpeg', '.svg': 'image/svg+xml', '.webp': 'image/webp' };
  const slow = new Set();
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(folder, path.normalize(name));
    const send = () => fs.readFile(file, (err, data) => {
      if (err || !file.startsWith(folder)) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(data);
    });
    if (slow.has(name)) setTimeout(send, 1500); else send();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`, slow, close: () => server.close() })));
}

// A phone's index shows two to four photos a row (one only when it is a panorama), stretched to
// the width from about 100 to 130 pixels; a desktop's rows are at least the album's Row Height.
async function checkRows(browser, viewport, label) {
  const page = await open(browser, viewport, indexUrl);
  const rows = await page.$$eval('.rows img', (imgs) => {
    const byTop = new Map();
    for (const img of imgs) {
      const r = img.getBoundingClientRect(), top = Math.round(r.top);
      byTop.set(top, (byTop.get(top) || []).concat({ h: Math.round(r.height), r: img.width / img.height }));
    }
    return { rows: [...byTop.values()], h: parseFloat(getComputedStyle(document.body).getPropertyValue('--h')) };
  });
  const full = rows.rows.slice(0, -1);
  const ok = viewport.isMobile
    ? full.every((r) => (r.length >= 2 || r[0].r > 2.5) && r.length <= 4 && r.every((p) => p.h >= 90 && p.h <= 200))
    : full.every((r) => r.every((p) => p.h >= rows.h - 1));
  check(full.length > 0 && ok, label + ': photos per row and their heights ' + JSON.stringify(rows));
  await page.close();
}

// A photo page: the keys, the links and a swipe replace the page in the history; Esc and the
// album link return to the album with the viewer closed and the photo in view.
async function checkPhotoPage(browser, viewport, label, pages, ids) {
  const page = await open(browser, viewport, indexUrl);
  await page.goto(pages[1], { waitUntil: 'load' });
  const before = await page.evaluate(() => history.length);
  await Promise.all([page.waitForNavigation(), page.click('a[rel=next]')]);
  await Promise.all([page.waitForNavigation(), page.keyboard.press('ArrowRight')]);
  let at = page.url(), length = await page.evaluate(() => history.length);
  check(at === pages[3] && length === before, label + ': Next and ArrowRight replace the page ' + JSON.stringify([at, length, before]));
  if (viewport.hasTouch) {
    const r = await page.$eval('img.view', (img) => { const b = img.getBoundingClientRect(); return { x: b.x + b.width / 2, y: b.y + b.height / 2 }; });
    const moved = page.waitForNavigation({ timeout: 3000 }).catch(() => null);
    await page.touchscreen.touchStart(r.x + 100, r.y);
    await page.touchscreen.touchMove(r.x, r.y + 2);
    await page.touchscreen.touchMove(r.x - 100, r.y + 4);
    await page.touchscreen.touchEnd();
    await moved;
    at = page.url();
    check(at === pages[4], label + ': a swipe shows the next photo ' + at);
  }
  const current = pages.indexOf(page.url());
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Escape')]);
  await pause(200);
  let s = await viewerState(page);
  length = await page.evaluate(() => history.length);
  check(page.url() === indexUrl + '#' + ids[current] && !s.open && await inView(page, ids[current]) && length === before,
    label + ': Esc returns to the album, the photo in view ' + JSON.stringify([page.url(), s]));
  await page.goto(pages[pages.length - 1], { waitUntil: 'load' });
  await Promise.all([page.waitForNavigation(), page.click('a.up')]);
  await pause(200);
  s = await viewerState(page);
  check(!s.open && await inView(page, ids[ids.length - 1]), label + ': the album link leaves the viewer closed ' + JSON.stringify(s));
  await page.close();
}

// With scripts off, from the index: every photo page, each reached from the index and by Next.
async function checkWithoutScripts(browser, label) {
  const page = await open(browser, desktop, indexUrl, { scripts: false });
  const pages = await page.$$eval('.rows a', (as) => as.map((a) => a.href));
  // A file name is no caption: not under a thumbnail, nor as a photo page's heading.
  const fileName = /\.(jpe?g|hei[cf])$/i;
  const captions = await page.$$eval('.rows span', (spans) => spans.map((e) => e.textContent));
  check(!captions.some((c) => fileName.test(c)), label + ': file names as captions ' + JSON.stringify(captions));
  let url = pages[0], seen = 0;
  while (url) {
    await page.goto(url, { waitUntil: 'load' });
    const heading = await page.$eval('h1', (h) => h.textContent);
    check(!fileName.test(heading), label + ': a file name as heading ' + heading);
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

async function runAxe(page, label) {
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  for (const v of result.violations)
    failures.push(label + ': axe ' + v.id + ' ' + v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', '));
}

// axe-core on a page, and on the index with the viewer open.
async function checkAxe(browser, url, label, dark) {
  const page = await open(browser, desktop, url, { dark });
  await runAxe(page, label);
  if (url === indexUrl) {
    await page.click('.rows a');
    await runAxe(page, label + ' viewer');
  }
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
      await page.click('.rows li:nth-child(5) a');
      await new Promise((r) => setTimeout(r, 500));
      await page.screenshot({ path: path.join(shots, `viewer-${name}-${scheme}.png`) });
      await page.keyboard.press('Escape');
      await page.$eval('.rows li:nth-child(2)', (li) => li.insertAdjacentHTML('beforeend',
        '<dl hidden><dt>Taken</dt><dd>12 July 2025, 18:04</dd><dt>Camera</dt><dd>Example X100</dd>' +
        '<dt>Exposure</dt><dd>1/250 s, f/5.6, ISO 200</dd></dl>'));
      await page.click('.rows li:nth-child(2) a');
      await page.click('dialog.lb [aria-label=Details]');
      await new Promise((r) => setTimeout(r, 500));
      await page.screenshot({ path: path.join(shots, `viewer-info-${name}-${scheme}.png`) });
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
    const pages = await index.$$eval('.rows a', (as) => as.map((a) => a.href));
    // A photo's title is its caption, or its thumbnail's text where it has none.
    const titles = await index.$$eval('.rows a', (as) => as.map((a) => (a.querySelector('span') || {}).textContent || a.querySelector('img').alt));
    const photoUrl = await index.$eval('.rows li:nth-child(2) a', (a) => a.href);
    await index.close();
    if (shots) {
      await screenshots(browser, photoUrl);
      for (const [label, viewport] of [['phone', phone], ['desktop', desktop]]) await checkLoading(browser, viewport, label);
    } else {
      for (const [label, viewport] of [['phone', phone], ['desktop', desktop]]) {
        for (const url of [indexUrl, photoUrl]) {
          const page = await open(browser, viewport, url);
          await checkImages(page, label + ' ' + path.basename(url));
          await page.close();
        }
        await guarded(label + ' viewer', () => checkViewer(browser, viewport, label + ' viewer', ids, titles));
        await guarded(label + ' loading', () => checkLoading(browser, viewport, label + ' viewer'));
        await guarded(label + ' rows', () => checkRows(browser, viewport, label + ' index'));
        await guarded(label + ' photo page', () => checkPhotoPage(browser, viewport, label + ' photo page', pages, ids));
      }
      await guarded('touch', () => checkTouch(browser, phone, 'phone touch', ids));
      await guarded('desktop', () => checkDesktop(browser, 'desktop', ids));
      await guarded('320 px', () => checkNarrowTitle(browser, '320 px viewer', titles));
      await guarded('one photo', () => checkOnePhoto(browser));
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
