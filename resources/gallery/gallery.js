// The Gallery's script only adds to pages that work without it: on the index, a photo opens over
// the page (arrow keys, Home, End, Esc, swipe, play) with the address following it; on a photo
// page, the arrow keys follow its Previous and Next links.
(function () {
  'use strict';
  var d = document, body = d.body;
  if (body.classList.contains('photo')) {
    d.addEventListener('keydown', function (e) {
      if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
      var rel = { ArrowLeft: 'prev', ArrowRight: 'next' }[e.key];
      var a = rel && d.querySelector('a[rel=' + rel + ']');
      if (e.key === 'Escape') a = d.querySelector('.up');
      if (a) { e.preventDefault(); location.href = a.href; }
    });
    return;
  }
  var list = d.querySelector('.rows');
  var links = list ? list.querySelectorAll('a[data-srcset]') : [];
  if (!links.length || typeof HTMLDialogElement !== 'function') return;
  var box, img, caption, playButton, current = -1, timer = 0, opener = null;
  var delay = Math.max(0.5, parseFloat(body.getAttribute('data-delay')) || 2) * 1000;
  var preloaded = {};

  function el(tag, attrs, text) {
    var e = d.createElement(tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (text) e.textContent = text;
    return e;
  }
  function button(label, text, action) {
    var b = el('button', { type: 'button', 'aria-label': label }, text);
    b.addEventListener('click', action);
    return b;
  }
  function id(i) { return links[i].parentNode.id; }
  // The photo fills the viewer's width, or its height above the bar: the width it is shown at.
  function sizes(a) {
    var shape = parseFloat(a.parentNode.style.getPropertyValue('--r')) || 1;
    return Math.ceil(Math.min(innerWidth, (innerHeight - 64) * shape)) + 'px';
  }
  // The caption under the thumbnail, or the thumbnail's own text when it has none.
  function title(a) {
    var shown = a.querySelector('span');
    return shown ? shown.textContent : a.querySelector('img').alt;
  }
  function preload(i) {
    if (i < 0 || i >= links.length || preloaded[i]) return;
    preloaded[i] = 1;
    var p = new Image();
    p.sizes = sizes(links[i]);
    p.srcset = links[i].getAttribute('data-srcset');
  }
  function build() {
    box = el('dialog', { 'class': 'lb', 'aria-label': 'Photo viewer' });
    img = el('img', { alt: '' });
    var bar = el('div');
    caption = el('p', { 'aria-live': 'polite' });
    playButton = button('Play', 'Play', function () { timer ? stop() : play(); });
    bar.append(button('Previous photo', '\u2039', function () { step(-1); }), caption, playButton,
      button('Next photo', '\u203a', function () { step(1); }), button('Close', '\u2715', function () { close(true); }));
    box.append(img, bar);
    body.appendChild(box);
    box.addEventListener('cancel', function (e) { e.preventDefault(); close(true); });
    d.addEventListener('keydown', function (e) {
      if (!box.open) return;
      var to = { ArrowLeft: current - 1, ArrowRight: current + 1, Home: 0, End: links.length - 1 }[e.key];
      if (to === undefined) return;
      e.preventDefault();
      show(Math.max(0, Math.min(links.length - 1, to)), true);
    });
    var x0 = null, y0 = 0;
    box.addEventListener('touchstart', function (e) {
      x0 = e.touches.length === 1 ? e.touches[0].clientX : null;
      if (x0 !== null) y0 = e.touches[0].clientY;
    }, { passive: true });
    box.addEventListener('touchend', function (e) {
      // A pinch, or a swipe over a zoomed page, pans the photo: it does not change it.
      var zoomed = window.visualViewport && window.visualViewport.scale > 1.01;
      if (x0 === null || zoomed || e.changedTouches.length !== 1) return;
      var dx = e.changedTouches[0].clientX - x0, dy = e.changedTouches[0].clientY - y0;
      x0 = null;
      if (Math.abs(dx) > 50 && Math.abs(dx) > 1.5 * Math.abs(dy)) step(dx < 0 ? 1 : -1);
    });
  }
  function show(i, remember) {
    if (!box) build();
    var a = links[i];
    current = i;
    img.removeAttribute('src');
    img.sizes = sizes(a);
    img.srcset = a.getAttribute('data-srcset');
    img.alt = title(a);
    caption.textContent = img.alt + ' (' + (i + 1) + ' / ' + links.length + ')';
    if (remember && location.hash !== '#' + id(i)) history.pushState({ photo: i }, '', '#' + id(i));
    if (!box.open) { opener = a; box.showModal(); }
    preload(i + 1);
    preload(i - 1);
  }
  function step(by) {
    var to = current + by;
    if (to >= 0 && to < links.length) show(to, true);
    else if (timer) stop();
  }
  function play() {
    playButton.textContent = 'Pause';
    playButton.setAttribute('aria-label', 'Pause');
    timer = setInterval(function () { current + 1 < links.length ? step(1) : stop(); }, delay);
  }
  function stop() {
    clearInterval(timer);
    timer = 0;
    playButton.textContent = 'Play';
    playButton.setAttribute('aria-label', 'Play');
  }
  function close(remember) {
    if (!box || !box.open) return;
    stop();
    box.close();
    var back = links[current] || opener;
    if (remember) history.pushState({}, '', location.pathname + location.search);
    if (back) back.focus();
    current = -1;
  }
  function indexOf(a) { return Array.prototype.indexOf.call(links, a); }
  function follow() {
    var li = location.hash && d.getElementById(location.hash.slice(1));
    var i = li && li.parentNode === list ? indexOf(li.firstElementChild) : -1;
    if (i >= 0) show(i, false);
    else close(false);
  }
  // One listener for the whole list: an album of a thousand photos starts as fast as one of ten.
  list.addEventListener('click', function (e) {
    var a = e.target.closest && e.target.closest('a[data-srcset]');
    if (!a || e.button || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
    e.preventDefault();
    show(indexOf(a), true);
  });
  window.addEventListener('popstate', follow);
  if (location.hash) follow();
})();
