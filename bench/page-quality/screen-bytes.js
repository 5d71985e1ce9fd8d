// What a page costs before anyone scrolls, loaded in Chromium at the phone and the desktop size
// Lighthouse emulates: the first screen (the page, its style sheet, script and icon, and the images
// seen on the screen) and everything the browser fetched by the time the network went quiet (it
// also fetches lazy images some way below the screen, ahead of a scroll). Bytes as sent (gzip).
//
//   node screen-bytes.js LABEL URL
'use strict';
const puppeteer = require('puppeteer-core');

const forms = {
  mobile: { width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true },
  desktop: { width: 1350, height: 940, deviceScaleFactor: 1 },
};

(async () => {
  const [label, url] = process.argv.slice(2);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROME_PATH || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    for (const [form, viewport] of Object.entries(forms)) {
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      await page.setViewport(viewport);
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      const urls = new Map();
      const sent = new Map();
      cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
      cdp.on('Network.loadingFinished', (e) => sent.set(urls.get(e.requestId), e.encodedDataLength));
      await page.goto(url, { waitUntil: 'networkidle0' });
      const seen = await page.evaluate(() => [...document.images]
        .filter((img) => { const r = img.getBoundingClientRect(); return r.bottom > 0 && r.top < innerHeight && r.width > 0; })
        .map((img) => img.currentSrc));
      const screens = await page.evaluate(() => document.documentElement.scrollHeight / innerHeight);
      const firstScreen = [...sent.keys()].filter((u) => !/\.jpg$/.test(u) || seen.includes(u));
      const kb = (list) => (list.reduce((sum, u) => sum + sent.get(u), 0) / 1024).toFixed(1);
      console.log(`${label.padEnd(22)} ${form.padEnd(8)} first screen ${kb(firstScreen)} KB in ${firstScreen.length} requests` +
        ` (${seen.length} photos seen); fetched by the browser at load ${kb([...sent.keys()])} KB in ${sent.size} requests;` +
        ` the page is ${screens.toFixed(1)} screens high`);
      await page.close();
    }
  } finally {
    await browser.close();
  }
})();
