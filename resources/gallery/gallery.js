// The Gallery's script only adds to pages that work without it. On the index, a photo opens over
// the page in a viewer (keys, swipe, pull down to close, pinch and double-tap zoom, play, details)
// under an address of its own, "#view=ID", while "#ID" only scrolls to the photo. On a photo page,
// the keys and a swipe follow its Previous and Next links. Moving between photos replaces the
// history entry: Back leaves the viewer, or the photo pages, in one step.
(function () {
  'use strict';
  var d = document, body = d.body;
  var motion = !(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches);
  var kViewPrefix = '#view=';

  function el(tag, attrs, text) {
    var e = d.createElement(tag);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (text) e.textContent = text;
    return e;
  }
  function modified(e) { return e.altKey || e.ctrlKey || e.metaKey || e.shiftKey; }
  // Moves `node` to `transform`, gliding there unless motion is unwanted; then calls `done`.
  function glide(node, transform, done) {
    node.style.transition = motion ? 'transform .2s ease-out' : 'none';
    node.style.transform = transform;
    setTimeout(function () {
      node.style.transition = 'none';
      if (done) done();
    }, motion ? 200 : 0);
  }

  // Follows pointers (fingers or the mouse) over `area`. `h.move(dx, dy, axis)` while one moves,
  // `h.end(dx, dy, vx, vy, axis)` when it is lifted (speeds in pixels per millisecond over the last
  // moments; axis 'x' or 'y', fixed by the first clear move), `h.tap(x, y, mouse)` for one that
  // hardly moved, `h.pinch(points, first)` while two are down; `h.start()` as the first goes down.
  function track(area, h) {
    var points = {}, count = 0, start = null, last = null, axis = '';
    function list() { return Object.keys(points).map(function (k) { return points[k]; }); }
    area.addEventListener('pointerdown', function (e) {
      if (e.button || e.target.closest('button, a')) return;
      if (area.setPointerCapture) area.setPointerCapture(e.pointerId);
      points[e.pointerId] = { x: e.clientX, y: e.clientY };
      ++count;
      if (count === 1) {
        start = { x: e.clientX, y: e.clientY, t: e.timeStamp };
        last = [start];
        axis = '';
        if (h.start) h.start();
      } else {
        axis = 'pinch';
        if (h.pinch) h.pinch(list(), true);
      }
    });
    area.addEventListener('pointermove', function (e) {
      if (!points[e.pointerId]) return;
      points[e.pointerId] = { x: e.clientX, y: e.clientY };
      if (axis === 'pinch') {
        if (count > 1 && h.pinch) h.pinch(list(), false);
        return;
      }
      var dx = e.clientX - start.x, dy = e.clientY - start.y;
      if (!axis && Math.abs(dx) + Math.abs(dy) > 8) axis = Math.abs(dx) > Math.abs(dy) ? 'x' : 'y';
      last.push({ x: e.clientX, y: e.clientY, t: e.timeStamp });
      if (last.length > 5) last.shift();
      if (axis && h.move) h.move(dx, dy, axis);
    });
    function up(e) {
      if (!points[e.pointerId]) return;
      delete points[e.pointerId];
      --count;
      if (count > 0) return;
      var dx = e.clientX - start.x, dy = e.clientY - start.y, first = last[0];
      var dt = Math.max(1, e.timeStamp - first.t);
      if (axis === 'pinch') {
        if (h.end) h.end(0, 0, 0, 0, axis);
      } else if (!axis && e.type === 'pointerup') {
        if (e.timeStamp - start.t < 500 && h.tap) h.tap(e.clientX, e.clientY, e.pointerType === 'mouse');
      } else if (h.end) {
        h.end(dx, dy, (e.clientX - first.x) / dt, (e.clientY - first.y) / dt, axis);
      }
    }
    area.addEventListener('pointerup', up);
    area.addEventListener('pointercancel', up);
  }
  // Whether a horizontal move, fast enough or far enough, asks for the neighbour: -1, 1 or 0.
  function swiped(dx, vx, width) {
    if (Math.abs(vx) > 0.4 || Math.abs(dx) > width / 4) return dx < 0 ? 1 : -1;
    return 0;
  }

  if (body.classList.contains('photo')) {
    // The neighbours replace this page in the history, and the album link does too: Back leaves
    // the photos in one step, to the page that opened them.
    var go = function (a) { if (a) location.replace(a.href); };
    var rel = function (r) { return d.querySelector('a[rel=' + r + ']'); };
    d.addEventListener('keydown', function (e) {
      if (modified(e)) return;
      var a = { ArrowLeft: rel('prev'), ArrowRight: rel('next'), Escape: d.querySelector('.up') }[e.key];
      if (a) { e.preventDefault(); go(a); }
    });
    d.addEventListener('click', function (e) {
      var a = e.target.closest && e.target.closest('a[rel], a.up');
      if (!a || e.button || modified(e)) return;
      e.preventDefault();
      go(a);
    });
    var view = d.querySelector('.view');
    if (view) {
      track(view, {
        move: function (dx, dy, axis) { if (axis === 'x') view.style.transform = 'translateX(' + dx + 'px)'; },
        end: function (dx, dy, vx, vy, axis) {
          var to = axis === 'x' ? swiped(dx, vx, innerWidth) : 0;
          var a = to && rel(to > 0 ? 'next' : 'prev');
          if (a) glide(view, 'translateX(' + (to > 0 ? -innerWidth : innerWidth) + 'px)', function () { go(a); });
          else glide(view, '');
        },
      });
    }
    return;
  }

  var list = d.querySelector('.rows');
  var links = list ? list.querySelectorAll('a[data-srcset]') : [];
  if (!links.length || typeof HTMLDialogElement !== 'function') return;
  var box, stage, pic, ph, full, img, position, caption, info, infoButton, download, playButton, prevButton, nextButton;
  var current = -1, timer = 0, opener = null, ownEntry = false, returning = null;
  var zoom = { s: 1, x: 0, y: 0 }, pinchStart = null, lastTap = null, tapTimer = 0;
  var delay = Math.max(0.5, parseFloat(body.getAttribute('data-delay')) || 2) * 1000;
  var preloaded = {};
  // Icons drawn in the button's text colour; fixed markup, no data in it.
  var icons = {
    prev: 'M15 5l-7 7 7 7', next: 'M9 5l7 7-7 7', close: 'M6 6l12 12M18 6L6 18', play: 'M8 5v14l11-7z',
    pause: 'M8 5v14M16 5v14', info: 'M12 11v6M12 7v.5M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z',
    download: 'M12 4v11M7 10l5 5 5-5M5 20h14', full: 'M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5',
    share: 'M12 15V4M8 8l4-4 4 4M6 12v8h12v-8',
  };
  function icon(name) {
    return '<svg viewBox="0 0 24 24" width="24" height="24" aria-hidden="true" focusable="false"><path d="' +
      icons[name] + '"/></svg>';
  }
  function button(label, name, action, cls) {
    var b = el('button', { type: 'button', 'aria-label': label, title: label });
    if (cls) b.className = cls;
    b.innerHTML = icon(name);
    b.addEventListener('click', action);
    return b;
  }
  function id(i) { return links[i].parentNode.id; }
  // The widths of the full view, the largest last.
  function largest(a) {
    var best = '', width = 0;
    a.getAttribute('data-srcset').split(',').forEach(function (entry) {
      var parts = entry.trim().split(/\s+/), w = parseInt(parts[1], 10) || 0;
      if (w >= width) { width = w; best = parts[0]; }
    });
    return { url: best, width: width };
  }
  // The photo fills the viewer's stage: its width, or its height at the photo's shape.
  function sizes(a) {
    var shape = parseFloat(a.parentNode.style.getPropertyValue('--r')) || 1;
    var w = stage && stage.clientWidth || innerWidth, h = stage && stage.clientHeight || innerHeight - 120;
    return Math.ceil(Math.min(w, h * shape)) + 'px';
  }
  // The caption under the thumbnail, or the thumbnail's own text when it has none.
  function title(a) {
    var shown = a.querySelector('span');
    return shown ? shown.textContent : a.querySelector('img').alt;
  }
  // A picture of the photo's widths: the WebP ones where the thumbnail's picture has them, for the
  // browsers that take them, else the JPEGs.
  function picture() {
    var p = el('picture'), source = el('source', { type: 'image/webp' }), image = el('img', { alt: '' });
    p.append(source, image);
    return { p: p, source: source, img: image };
  }
  function fill(into, a, size) {
    var webp = a.querySelector('source[type="image/webp"]');
    into.source.sizes = into.img.sizes = size;
    if (webp) into.source.srcset = webp.getAttribute('srcset');
    else into.source.removeAttribute('srcset');
    into.img.srcset = a.getAttribute('data-srcset');
  }
  function preload(i) {
    if (i < 0 || i >= links.length || preloaded[i]) return;
    preloaded[i] = 1;
    var ahead = picture();
    ahead.img.decoding = 'async';
    fill(ahead, links[i], sizes(links[i]));
  }

  function setZoom(s, x, y) {
    var w = stage.clientWidth, h = stage.clientHeight;
    s = Math.max(1, Math.min(4, s));
    // The photo's edges stay at or beyond the stage's.
    zoom = { s: s, x: Math.min(0, Math.max(w - w * s, x)), y: Math.min(0, Math.max(h - h * s, y)) };
    pic.style.transform = s > 1 ? 'translate(' + zoom.x + 'px,' + zoom.y + 'px) scale(' + s + ')' : '';
    box.classList.toggle('zoomed', s > 1);
    // A closer look wants the largest width.
    if (s > 1) full.source.sizes = img.sizes = largest(links[current]).width + 'px';
  }
  // Zooms by `factor` about the point (px, py) of the stage.
  function zoomAt(factor, px, py) {
    var r = stage.getBoundingClientRect(), cx = px - r.left, cy = py - r.top;
    var s = Math.max(1, Math.min(4, zoom.s * factor)), k = s / zoom.s;
    setZoom(s, cx - (cx - zoom.x) * k, cy - (cy - zoom.y) * k);
  }
  function controls(shown) { box.classList.toggle('bare', !shown); }

  function build() {
    box = el('dialog', { 'class': 'lb', 'aria-label': 'Photo viewer' });
    stage = el('div', { 'class': 'stage' });
    pic = el('div', { 'class': 'pic' });
    ph = el('img', { alt: '', 'class': 'ph', draggable: 'false' });
    full = picture();
    pic.append(ph, full.p);
    prevButton = button('Previous photo', 'prev', function () { step(-1); }, 'side prev');
    nextButton = button('Next photo', 'next', function () { step(1); }, 'side next');
    stage.append(pic, prevButton, nextButton);
    var bar = el('div', { 'class': 'bar' });
    infoButton = button('Details', 'info', function () { showInfo(info.hidden); });
    infoButton.setAttribute('aria-controls', 'lb-info');
    infoButton.setAttribute('aria-expanded', 'false');
    download = el('a', { 'class': 'btn', download: '', 'aria-label': 'Download photo', title: 'Download photo' });
    download.innerHTML = icon('download');
    playButton = button('Play', 'play', function () { if (timer) stop(); else play(); });
    bar.append(infoButton, download);
    if (d.fullscreenEnabled && d.documentElement.requestFullscreen) {
      bar.append(button('Full screen', 'full', function () {
        if (d.fullscreenElement) d.exitFullscreen(); else d.documentElement.requestFullscreen().catch(function () {});
      }));
    }
    if (navigator.share) {
      bar.append(button('Share', 'share', function () {
        navigator.share({ title: img.alt, url: location.href }).catch(function () {});
      }));
    }
    var closeButton = button('Close', 'close', function () { close(false); });
    closeButton.autofocus = true;
    bar.append(playButton, closeButton);
    var cap = el('div', { 'class': 'cap', 'aria-live': 'polite' });
    position = el('p', { 'class': 'pos' });
    caption = el('p', { 'class': 'title' });
    cap.append(caption, position);
    info = el('section', { 'class': 'info', id: 'lb-info', 'aria-label': 'Photo details' });
    info.hidden = true;
    box.append(bar, stage, info, cap);
    body.appendChild(box);
    box.addEventListener('cancel', function (e) { e.preventDefault(); close(false); });
    box.addEventListener('close', function () { if (current >= 0) close(false); });
    d.addEventListener('keydown', function (e) {
      if (!box.open || modified(e)) return;
      var to = { ArrowLeft: current - 1, ArrowRight: current + 1, Home: 0, End: links.length - 1 }[e.key];
      if (to === undefined) return;
      e.preventDefault();
      show(Math.max(0, Math.min(links.length - 1, to)));
    });
    // The page behind stays where it is: the wheel zooms the photo with Ctrl (a touchpad's pinch)
    // and is otherwise the viewer's.
    box.addEventListener('wheel', function (e) {
      if (e.target.closest('.cap, .info')) return;
      e.preventDefault();
      if (e.ctrlKey) zoomAt(Math.exp(-e.deltaY / 200), e.clientX, e.clientY);
    }, { passive: false });
    box.addEventListener('touchmove', function (e) {
      if (!e.target.closest('.cap, .info')) e.preventDefault();
    }, { passive: false });
    track(stage, {
      start: function () {
        zoom.x0 = zoom.x;
        zoom.y0 = zoom.y;
      },
      move: function (dx, dy, axis) {
        if (zoom.s > 1) {
          setZoom(zoom.s, zoom.x0 + dx, zoom.y0 + dy);
        } else if (axis === 'x') {
          pic.style.transform = 'translateX(' + dx + 'px)';
        } else if (dy > 0) {
          // Pulled down, the photo goes and the page behind shows through.
          pic.style.transform = 'translateY(' + dy + 'px)';
          box.style.backgroundColor = 'rgba(0,0,0,' + Math.max(0.2, 1 - dy / stage.clientHeight) + ')';
        }
      },
      end: function (dx, dy, vx, vy, axis) {
        box.style.backgroundColor = '';
        if (zoom.s > 1 || axis === 'pinch') return;
        var w = stage.clientWidth;
        if (axis === 'y' && (dy > stage.clientHeight / 5 || vy > 0.5)) {
          close(false);
          return;
        }
        var to = axis === 'x' ? swiped(dx, vx, w) : 0;
        if (to && current + to >= 0 && current + to < links.length) {
          glide(pic, 'translateX(' + (to > 0 ? -w : w) + 'px)', function () {
            step(to);
            pic.style.transform = 'translateX(' + (to > 0 ? w : -w) + 'px)';
            requestAnimationFrame(function () { glide(pic, ''); });
          });
        } else {
          glide(pic, '');
        }
      },
      tap: function (x, y, mouse) {
        var r = stage.getBoundingClientRect(), third = (x - r.left) / r.width;
        // A click at the side of the photo moves to its neighbour at once.
        if (mouse && zoom.s === 1 && (third < 1 / 3 || third > 2 / 3)) {
          step(third < 1 / 3 ? -1 : 1);
          return;
        }
        if (lastTap && Date.now() - lastTap < 300) {
          clearTimeout(tapTimer);
          lastTap = null;
          if (zoom.s > 1) setZoom(1, 0, 0);
          else zoomAt(2.5, x, y);
          return;
        }
        lastTap = Date.now();
        tapTimer = setTimeout(function () {
          lastTap = null;
          controls(box.classList.contains('bare'));
        }, 300);
      },
      pinch: function (points, first) {
        var a = points[0], b = points[1];
        var mid = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, dist = Math.hypot(a.x - b.x, a.y - b.y) || 1;
        if (first) {
          pinchStart = { dist: dist, s: zoom.s };
          return;
        }
        if (!pinchStart) return;
        zoomAt(pinchStart.s * dist / pinchStart.dist / zoom.s, mid.x, mid.y);
      },
    });
  }
  function loaded() {
    stage.classList.remove('loading');
    stage.removeAttribute('aria-busy');
  }
  function showInfo(open) {
    info.hidden = !open;
    infoButton.setAttribute('aria-expanded', open ? 'true' : 'false');
  }
  function show(i, fromHistory) {
    if (!box) build();
    var a = links[i], thumb = a.querySelector('img');
    current = i;
    setZoom(1, 0, 0);
    pic.style.transform = '';
    // The thumbnail already on the page stands in, enlarged, while the sharper photo comes.
    ph.src = thumb.currentSrc || thumb.src;
    stage.classList.add('loading');
    stage.setAttribute('aria-busy', 'true');
    // A new image each time: an image given other widths would show the last photo until the
    // next one arrived.
    var next = picture();
    img = next.img;
    img.decoding = 'async';
    img.draggable = false;
    img.addEventListener('load', function () { if (next === full) loaded(); });
    fill(next, a, sizes(a));
    pic.replaceChild(next.p, full.p);
    full = next;
    img.alt = title(a);
    if (img.complete && img.naturalWidth) loaded();
    caption.textContent = img.alt;
    position.textContent = (i + 1) + ' / ' + links.length;
    download.href = a.getAttribute('data-original') || largest(a).url;
    var details = a.parentNode.querySelector('dl');
    info.textContent = '';
    infoButton.hidden = !details;
    if (details) {
      var copy = details.cloneNode(true);
      copy.hidden = false;
      info.append(copy);
    } else {
      showInfo(false);
    }
    // At either end there is no neighbour to go to, and one photo has nothing to play.
    var focused = d.activeElement;
    prevButton.hidden = i === 0;
    nextButton.hidden = i === links.length - 1;
    playButton.hidden = links.length < 2;
    if (focused && focused.hidden) (prevButton.hidden ? nextButton : prevButton).focus();
    var address = kViewPrefix + id(i);
    if (!box.open) {
      opener = a;
      // The viewer takes one history entry; an address that already shows it has its own.
      if (!fromHistory && location.hash !== address) history.pushState({ view: 1 }, '', address);
      ownEntry = !!(history.state && history.state.view);
      controls(true);
      box.showModal();
      d.documentElement.classList.add('viewing');
    } else if (location.hash !== address) {
      history.replaceState(history.state, '', address);
    }
    preload(i + 1);
    preload(i - 1);
  }
  function step(by) {
    var to = current + by;
    if (to >= 0 && to < links.length) show(to);
    else if (timer) stop();
  }
  function setPlayButton(label, name) {
    playButton.setAttribute('aria-label', label);
    playButton.title = label;
    playButton.innerHTML = icon(name);
  }
  function play() {
    setPlayButton('Pause', 'pause');
    timer = setInterval(function () { if (current + 1 < links.length) step(1); else stop(); }, delay);
  }
  function stop() {
    clearInterval(timer);
    timer = 0;
    setPlayButton('Play', 'play');
  }
  // Closes the viewer; unless Back closed it, its history entry goes too.
  function close(fromHistory) {
    if (current < 0) return;
    stop();
    var back = links[current] || opener;
    current = -1;
    if (box.open) box.close();
    d.documentElement.classList.remove('viewing');
    if (d.fullscreenElement) d.exitFullscreen().catch(function () {});
    if (!fromHistory && ownEntry) {
      returning = back;
      history.back();
    } else {
      if (!fromHistory) history.replaceState(null, '', location.pathname + location.search);
      reveal(back);
    }
  }
  // The photo last shown gets the focus, scrolled into view.
  function reveal(a) {
    if (!a) return;
    a.focus({ preventScroll: true });
    a.scrollIntoView({ block: 'nearest' });
  }
  function indexOf(a) { return Array.prototype.indexOf.call(links, a); }
  function follow() {
    var hash = location.hash, li = null;
    if (hash.indexOf(kViewPrefix) === 0) li = d.getElementById(hash.slice(kViewPrefix.length));
    var i = li && li.parentNode === list ? indexOf(li.firstElementChild) : -1;
    if (i >= 0) {
      if (i !== current) show(i, true);
      ownEntry = !!(history.state && history.state.view);
    } else {
      close(true);
      if (returning) reveal(returning);
      returning = null;
    }
  }
  // One listener for the whole list: an album of a thousand photos starts as fast as one of ten.
  list.addEventListener('click', function (e) {
    var a = e.target.closest && e.target.closest('a[data-srcset]');
    if (!a || e.button || modified(e)) return;
    e.preventDefault();
    show(indexOf(a));
  });
  window.addEventListener('popstate', follow);
  if (location.hash) follow();
})();
