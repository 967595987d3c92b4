// The page itself, the first of the page's scripts (platform/web/page/, passed in this order by
// platform/web/Web.cmake: Page.js, MenuBar.js, Dialogs.js, TestHook.js, Loader.js), all run
// before the program starts. This one makes PlatonicPage, which the program's calls and the
// other scripts use, and holds the main form (title, colour, show), the focus and keys handed to
// the forms, the picture's canvas (its accessible text and live region, its size in device
// pixels, its context and its loss), the frames, the page's visibility and the ending.
var PlatonicPage = (function () {
  'use strict';

  // Designed bound of the picture's backing store, as for the desktop's windows.
  var LARGEST_SIDE = 16384;

  var page = {};
  // Shared by the page's scripts.
  var state = page.state = {
    ready: false,    // the runtime has started
    ended: false,    // the program ended in order
    halted: false,   // it takes no more calls: ended, or stopped by an error
    unstarted: false,  // it could not start (Loader.js): the line saying why stays
    mainForm: 0
  };
  var described = false;
  var limit = [LARGEST_SIDE, LARGEST_SIDE];  // per axis, in device pixels
  var backing = [0, 0];
  var observer = null;
  var placer = null;  // follows the client, to keep the picture centred in it

  function byId(id) { return document.getElementById(id); }
  var appRoot = byId('app');
  var menubar = byId('menubar');
  var client = byId('client');
  var canvas = byId('picture');
  var message = byId('message');
  var description = byId('picture-description');
  var announce = byId('announce');
  var lines = byId('lines').content;

  // Calls one of the program's exports (Web.cmake's web_exports), each written by its whole
  // name where it is called: none runs before the runtime is ready or after the program halted.
  // An error out of it (a trap, an exception nothing in the program caught) stops the program,
  // as its abort does; the error goes on to the console.
  function call(exported) {
    var args = Array.prototype.slice.call(arguments, 1);
    if (!state.ready || state.halted) {
      return undefined;
    }
    try {
      return exported.apply(null, args);
    } catch (error) {
      page.failed();
      throw error;
    }
  }
  page.call = call;

  // ---- the main form: title, colour, show ----

  page.setTitle = function (caption, background, font) {
    document.title = caption;
    menubar.style.font = font;
    document.body.style.background = background;
    client.style.background = background;
  };

  page.showMain = function (form, shown) {
    state.mainForm = form;
    appRoot.hidden = false;
    menubar.hidden = !shown;
    canvas.hidden = !shown || message.dataset.state === 'no-picture';
    if (shown) {
      // Its size now, so that the first picture is drawn while the program starts, not an
      // animation frame later; the observer follows changes from here.
      observeCanvas();
      measure();
      call(Module['_platonic_form_activated'], state.mainForm);
    }
  };

  // ---- focus, clicks and keys ----

  document.addEventListener('focusin', function (e) {
    call(Module['_platonic_form_activated'], page.formOf(e.target));
  });

  document.addEventListener('pointerdown', function (e) {
    var form = page.formOf(e.target);
    if (form === state.mainForm && !menubar.contains(e.target)) {
      page.closeMenus();
      if (!state.halted) {
        canvas.focus({ preventScroll: true });
      }
    }
    call(Module['_platonic_form_activated'], form);
  });

  // Strings for one call into the program: each on the runtime's stack as UTF-8, their addresses
  // handed to `use`, and gone again after it.
  function withStrings(strings, use) {
    var top = stackSave();
    try {
      return use.apply(null, strings.map(function (text) {
        var size = lengthBytesUTF8(text) + 1;
        var at = stackAlloc(size);
        stringToUTF8(text, at, size);
        return at;
      }));
    } finally {
      stackRestore(top);
    }
  }

  // Alt+Left, Alt+Right and Alt+Home leave the page in most browsers (back, forward, the home
  // page), which no key of the desktop's windows does: while the program runs the page keeps
  // them, where the browser lets it.
  function leavesThePage(e) {
    return e.altKey && !e.ctrlKey && !e.metaKey &&
           (e.key === 'ArrowLeft' || e.key === 'ArrowRight' || e.key === 'Home');
  }

  // The menu bar takes its own keys first (MenuBar.js); the rest go to the focused form, by
  // their DOM names, which the layer maps to key codes (platform/web/KeyMap.cpp).
  document.addEventListener('keydown', function (e) {
    if (state.halted || page.menuBarKeyDown(e) || !state.ready) {
      return;
    }
    if (leavesThePage(e)) {
      e.preventDefault();
    }
    var form = page.formOf(e.target);
    withStrings([e.key || '', e.code || ''], function (key, code) {
      call(Module['_platonic_key_down'], form, key, code, e.shiftKey, e.altKey, e.ctrlKey);
    });
  });

  // ---- the picture: its accessible text, its size in device pixels, its context ----

  page.setRole = function (role) {
    if (role) {
      canvas.setAttribute('role', role);
    } else {
      canvas.removeAttribute('role');
    }
  };

  page.setName = function (name) { canvas.setAttribute('aria-label', name); };

  // The first description is the picture's own; every change after it is announced.
  page.setDescription = function (text) {
    if (description.textContent === text) {
      return;
    }
    description.textContent = text;
    canvas.setAttribute('aria-describedby', description.id);
    if (described) {
      announce.textContent = text;
    }
    described = true;
  };

  function deliverSize(width, height) {
    var ratio = window.devicePixelRatio || 1;
    // Past the bound the canvas stops growing on the page, so the picture is never stretched.
    var maxWidth = width > limit[0] ? limit[0] / ratio + 'px' : '';
    var maxHeight = height > limit[1] ? limit[1] / ratio + 'px' : '';
    if (canvas.style.maxWidth !== maxWidth && (maxWidth || width < limit[0])) {
      canvas.style.maxWidth = maxWidth;
    }
    if (canvas.style.maxHeight !== maxHeight && (maxHeight || height < limit[1])) {
      canvas.style.maxHeight = maxHeight;
    }
    width = Math.min(width, limit[0]);
    height = Math.min(height, limit[1]);
    if (width === backing[0] && height === backing[1]) {
      return;
    }
    backing = [width, height];
    canvas.width = width;
    canvas.height = height;
    call(Module['_platonic_client_resized'], state.mainForm, width, height);
  }

  function measure() {
    var ratio = window.devicePixelRatio || 1;
    var box = canvas.getBoundingClientRect();
    deliverSize(Math.round(box.width * ratio), Math.round(box.height * ratio));
    place();
  }

  // The picture centred in the client (page.css) on whole device pixels: centred by CSS, a
  // square in a client whose other side is longer by an odd number of pixels sits half a pixel
  // off, which each browser snaps its own way.
  function place() {
    var ratio = window.devicePixelRatio || 1;
    var room = client.getBoundingClientRect();
    var box = canvas.getBoundingClientRect();
    var gap = function (free) {
      return Math.max(0, Math.floor(Math.round(free * ratio) / 2)) / ratio;
    };
    var margin = gap(room.height - box.height) + 'px 0 0 ' + gap(room.width - box.width) + 'px';
    if (canvas.style.margin !== margin) {
      canvas.style.margin = margin;
    }
  }

  function observeCanvas() {
    if (observer) {
      return;
    }
    // The device-pixel box is exact where the browser has it; where it disagrees with the CSS
    // size times the ratio (an emulated density), the ratio wins.
    observer = new ResizeObserver(function (entries) {
      var entry = entries[entries.length - 1];
      var box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      var ratio = window.devicePixelRatio || 1;
      var width = Math.round(entry.contentRect.width * ratio);
      var height = Math.round(entry.contentRect.height * ratio);
      if (box && Math.abs(box.inlineSize - width) <= 1 && Math.abs(box.blockSize - height) <= 1) {
        width = box.inlineSize;
        height = box.blockSize;
      }
      deliverSize(width, height);
      place();
    });
    try {
      observer.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (error) {
      observer.observe(canvas);
    }
    // The client may change while the square in it does not (a phone's height).
    placer = new ResizeObserver(place);
    placer.observe(client);
    watchRatio();
  }

  // A change of page zoom or a move to a screen of another density changes the ratio.
  function watchRatio() {
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    query.addEventListener('change', function () {
      measure();
      watchRatio();
    }, { once: true });
  }

  // The backing store stays within what the context can draw, and within the desktop's bound.
  // (The desktop's other bound, the screens' size, is the browser's: a page never outgrows its
  // window.)
  page.contextMade = function () {
    var gl = canvas.getContext('webgl');
    var dims = gl ? gl.getParameter(gl.MAX_VIEWPORT_DIMS) : null;
    var buffer = gl ? gl.getParameter(gl.MAX_RENDERBUFFER_SIZE) : LARGEST_SIDE;
    for (var i = 0; i < 2; ++i) {
      limit[i] = Math.min(LARGEST_SIDE, dims ? dims[i] : LARGEST_SIDE, buffer || LARGEST_SIDE);
    }
  };

  // A test switch: the context keeps its drawing buffer between frames (see WebContext.cpp).
  page.keepsDrawingBuffer = location.hash === '#test-preserve-drawing-buffer';

  page.contextDeleted = function () {
    canvas.removeEventListener('webglcontextlost', contextLost);
    canvas.removeEventListener('webglcontextrestored', contextRestored);
    var gl = canvas.getContext('webgl');
    var lose = gl && gl.getExtension('WEBGL_lose_context');
    if (lose) {
      lose.loseContext();
    }
    canvas.width = 0;
    canvas.height = 0;
  };

  function contextLost(e) {
    e.preventDefault();  // the browser then restores it when it can
    call(Module['_platonic_context_lost']);
  }

  function contextRestored() { call(Module['_platonic_context_restored']); }

  canvas.addEventListener('webglcontextlost', contextLost);
  canvas.addEventListener('webglcontextrestored', contextRestored);

  // The page's lines, each written once, in page.html's <template id="lines">.
  function line(kind) { return lines.querySelector('[data-line="' + kind + '"]').textContent; }

  // A line in the picture's place, announced, with a button that loads the page again where
  // that can help (the focus goes to it, so Enter presses it).
  page.showMessage = function (kind, again) {
    var text = line(kind);
    message.dataset.state = kind;
    message.textContent = text;
    var button = null;
    if (again) {
      button = document.createElement('button');
      button.type = 'button';
      button.textContent = line('again');
      button.addEventListener('click', function () { location.reload(); });
      message.append(document.createElement('br'), button);
    }
    message.hidden = false;
    canvas.hidden = true;
    announce.textContent = text;
    if (button) {
      button.focus({ preventScroll: true });
    }
  };

  page.hasWebGl = function () { return typeof WebGLRenderingContext !== 'undefined'; };

  page.noPicture = function () { page.showMessage('no-picture', false); };

  // The program stopped on an error: the line says so, once, and its button starts it again. A
  // line saying why it could not start stays.
  page.failed = function () {
    if (state.unstarted || message.dataset.state === 'failed') {
      return;
    }
    state.halted = true;
    appRoot.hidden = false;
    menubar.hidden = true;
    page.showMessage('failed', true);
  };

  // ---- the loop and the end ----

  // Each frame also looks at the ratio: not every browser tells a change of it (an emulated
  // density does not fire the media query's change).
  var seenRatio = window.devicePixelRatio || 1;
  function frame() {
    var ratio = window.devicePixelRatio || 1;
    if (ratio !== seenRatio && observer) {
      seenRatio = ratio;
      measure();
    }
    call(Module['_platonic_frame']);
  }
  page.requestFrame = function () { requestAnimationFrame(frame); };

  document.addEventListener('visibilitychange', function () {
    call(Module['_platonic_visibility'], document.hidden);
  });

  page.onClose = null;
  page.close = function () {
    var resume = page.onClose;
    page.onClose = null;
    if (resume) {
      resume();
    }
  };

  page.ended = function () {
    state.ended = true;
    state.halted = true;
    if (observer) {
      observer.disconnect();
      placer.disconnect();
    }
    menubar.hidden = true;
    // The page never closes its tab (where it is the browser's only one, the browser would end
    // with it): the line says that the program has ended, and its button starts it again.
    page.showMessage('ended', true);
  };

  return page;
})();
