// The page's side of the browser layer, run before the program starts: the menu bar with its
// keyboard and mouse (WAI-ARIA menubar), the dialogs, the picture's canvas (its size in device
// pixels, its context's loss), the live region, the keys handed to the forms, the clock's
// frames and visibility, the ending, and the read-only test hook window.platonicTest.
var PlatonicPage = (function () {
  'use strict';

  // Designed bound of the picture's backing store, as for the desktop's windows.
  var LARGEST_SIDE = 16384;

  var page = {};
  var ready = false;
  var endedNow = false;  // the program ended in order
  var halted = false;    // it takes no more calls: ended, or stopped by an error
  var mainForm = 0;
  var bar = [];      // {item, menu, ptr, key, entries: [{element, ptr, key}]}
  var openIndex = -1;
  var dialogs = [];  // {element, form}
  var altAlone = false;
  var described = false;
  var limit = [LARGEST_SIDE, LARGEST_SIDE];  // per axis, in device pixels
  var backing = [0, 0];
  var observer = null;
  var decoder = new TextDecoder();

  function byId(id) { return document.getElementById(id); }
  var appRoot = byId('app');
  var menubar = byId('menubar');
  var client = byId('client');
  var canvas = byId('picture');
  var message = byId('message');
  var description = byId('picture-description');
  var announce = byId('announce');

  function call(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    if (ready && !halted) {
      return Module['_platonic_' + name].apply(null, args);
    }
    return undefined;
  }

  page.text = function (ptr) {
    if (!ptr) {
      return '';
    }
    var end = ptr;
    while (HEAPU8[end]) {
      ++end;
    }
    return decoder.decode(HEAPU8.subarray(ptr, end));
  };

  // ---- the main form: title, colour, show ----

  page.setTitle = function (caption, background, font) {
    document.title = caption;
    menubar.style.font = font;
    document.body.style.background = background;
    client.style.background = background;
  };

  page.showMain = function (form, shown) {
    mainForm = form;
    appRoot.hidden = false;
    menubar.hidden = !shown;
    canvas.hidden = !shown || message.dataset.state === 'no-picture';
    if (shown) {
      // Its size now, so that the first picture is drawn while the program starts, not an
      // animation frame later; the observer follows changes from here.
      observeCanvas();
      measure();
      call('form_activated', mainForm);
    }
  };

  // ---- the menu bar ----

  function captionNodes(element, before, key, after) {
    element.append(before);
    if (key) {
      var u = document.createElement('u');
      u.textContent = key;
      element.append(u, after);
    }
  }

  page.addBarItem = function (ptr, before, key, after, hasMenu) {
    var index = bar.length;
    var entry = document.createElement('div');
    entry.className = 'bar-entry';
    entry.setAttribute('role', 'none');
    var item = document.createElement('div');
    item.className = 'bar-item';
    item.id = 'bar-item-' + index;
    item.setAttribute('role', 'menuitem');
    item.tabIndex = index === 0 ? 0 : -1;
    captionNodes(item, before, key, after);
    entry.append(item);
    var menu = null;
    if (hasMenu) {
      menu = document.createElement('div');
      menu.className = 'menu';
      menu.id = 'menu-' + index;
      menu.setAttribute('role', 'menu');
      menu.setAttribute('aria-labelledby', item.id);
      menu.hidden = true;
      item.setAttribute('aria-haspopup', 'menu');
      item.setAttribute('aria-expanded', 'false');
      item.setAttribute('aria-controls', menu.id);
      entry.append(menu);
    }
    menubar.append(entry);
    bar.push({ item: item, menu: menu, ptr: ptr, key: key.toLowerCase(), entries: [] });
    item.addEventListener('click', function () { barClicked(index); });
    // Moving the mouse along the bar while a menu is open opens the menu under it (a touch
    // opens menus by its tap alone).
    item.addEventListener('pointerenter', function (e) {
      if (e.pointerType === 'mouse' && openIndex >= 0 && openIndex !== index) {
        openMenu(index, false);
      }
    });
    return index;
  };

  page.addMenuItem = function (index, ptr, before, key, after) {
    var owner = bar[index];
    var element = document.createElement('div');
    element.className = 'menu-item';
    element.setAttribute('role', 'menuitem');
    element.tabIndex = -1;
    captionNodes(element, before, key, after);
    owner.menu.append(element);
    owner.entries.push({ element: element, ptr: ptr, key: key.toLowerCase() });
    element.addEventListener('click', function () { choose(ptr); });
    element.addEventListener('pointerenter', function (e) {
      if (e.pointerType === 'mouse') {
        element.focus();
      }
    });
  };

  function setCurrentBarItem(index) {
    bar.forEach(function (b, i) { b.item.tabIndex = i === index ? 0 : -1; });
  }

  function focusBarItem(index) {
    setCurrentBarItem(index);
    bar[index].item.focus();
  }

  function closeMenus() {
    if (openIndex >= 0) {
      bar[openIndex].menu.hidden = true;
      bar[openIndex].item.setAttribute('aria-expanded', 'false');
      openIndex = -1;
    }
  }

  // Opens the bar item's menu; from the keyboard with an item current (the first, or the last).
  function openMenu(index, current) {
    closeMenus();
    var b = bar[index];
    if (!b.menu) {
      focusBarItem(index);
      return;
    }
    b.menu.hidden = false;
    b.item.setAttribute('aria-expanded', 'true');
    openIndex = index;
    setCurrentBarItem(index);
    if (current === 'last') {
      b.entries[b.entries.length - 1].element.focus();
    } else if (current) {
      b.entries[0].element.focus();
    } else {
      b.item.focus();
    }
  }

  // Leaves the menu bar: the picture has the focus again (and the main form is active).
  function leaveBar() {
    closeMenus();
    setCurrentBarItem(0);
    canvas.focus({ preventScroll: true });
    call('form_activated', mainForm);
  }

  function choose(ptr) {
    leaveBar();
    call('menu_command', ptr);
  }

  function barClicked(index) {
    var b = bar[index];
    if (!b.menu) {
      choose(b.ptr);
    } else if (openIndex === index) {
      closeMenus();
      focusBarItem(index);
    } else {
      openMenu(index, false);
    }
  }

  function barIndexOf(element) {
    for (var i = 0; i < bar.length; ++i) {
      if (bar[i].item === element || (bar[i].menu && bar[i].menu.contains(element))) {
        return i;
      }
    }
    return -1;
  }

  function step(index, by) { return (index + by + bar.length) % bar.length; }

  function menubarKey(e) {
    var index = barIndexOf(e.target);
    if (index < 0) {
      return false;
    }
    var b = bar[index];
    var onBar = e.target === b.item;
    var rows = b.entries.map(function (entry) { return entry.element; });
    var row = rows.indexOf(e.target);
    switch (e.key) {
      case 'ArrowRight':
      case 'ArrowLeft': {
        var next = step(index, e.key === 'ArrowRight' ? 1 : -1);
        if (openIndex >= 0 || !onBar) {
          openMenu(next, bar[next].menu ? true : false);
        } else {
          focusBarItem(next);
        }
        return true;
      }
      case 'ArrowDown':
      case 'ArrowUp':
        if (onBar) {
          if (b.menu) {
            openMenu(index, e.key === 'ArrowUp' ? 'last' : true);
          }
        } else {
          rows[(row + (e.key === 'ArrowDown' ? 1 : -1) + rows.length) % rows.length].focus();
        }
        return true;
      case 'Home':
      case 'End':
        if (onBar) {
          focusBarItem(e.key === 'Home' ? 0 : bar.length - 1);
        } else {
          rows[e.key === 'Home' ? 0 : rows.length - 1].focus();
        }
        return true;
      case 'Enter':
      case ' ':
        if (!onBar) {
          choose(b.entries[row].ptr);
        } else if (b.menu) {
          openMenu(index, true);
        } else {
          choose(b.ptr);
        }
        return true;
      case 'Escape':
        if (openIndex >= 0) {
          closeMenus();
          focusBarItem(index);
        } else {
          leaveBar();
        }
        return true;
      case 'Tab':
        closeMenus();
        return false;
      case 'F10':
        leaveBar();
        return true;
      default:
        break;
    }
    // An item's mnemonic chooses it while its menu is open; on the bar, a title's opens it.
    var key = e.key.length === 1 ? e.key.toLowerCase() : '';
    if (!key || e.ctrlKey || e.metaKey) {
      return false;
    }
    // A menu the mouse opened has no current item, but its items' mnemonics work as well.
    if (!onBar || openIndex === index) {
      for (var i = 0; i < b.entries.length; ++i) {
        if (b.entries[i].key === key) {
          choose(b.entries[i].ptr);
          return true;
        }
      }
      return true;  // other keys do nothing in an open menu
    }
    for (var j = 0; j < bar.length; ++j) {
      if (bar[j].key === key) {
        if (bar[j].menu) {
          openMenu(j, true);
        } else {
          choose(bar[j].ptr);
        }
        return true;
      }
    }
    return true;
  }

  menubar.addEventListener('focusout', function (e) {
    if (!menubar.contains(e.relatedTarget)) {
      closeMenus();
      setCurrentBarItem(0);
    }
  });

  // ---- dialogs ----

  page.addDialog = function (form, caption, left, top, width, height, background, font) {
    var index = dialogs.length;
    var id = index === 0 ? 'about' : 'dialog-' + index;
    var dialog = document.createElement('dialog');
    dialog.id = id;
    dialog.className = 'form';
    dialog.tabIndex = -1;
    dialog.setAttribute('aria-labelledby', id + '-title');
    var s = dialog.style;
    s.left = 'max(0px, min(' + left + 'px, calc(100vw - ' + width + 'px)))';
    s.top = 'max(0px, min(' + top + 'px, calc(100vh - ' + height + 'px)))';
    s.width = 'min(' + width + 'px, 100vw)';
    s.height = 'min(' + height + 'px, 100vh)';
    s.background = background;
    s.font = font;
    var title = document.createElement('div');
    title.className = 'title';
    var label = document.createElement('span');
    label.id = id + '-title';
    label.textContent = caption;
    var close = document.createElement('button');
    close.className = 'close';
    close.type = 'button';
    close.setAttribute('aria-label', 'Закрыть');
    close.textContent = '\u00d7';
    close.addEventListener('click', function () { call('form_close', form); });
    title.append(label, close);
    dragByTitle(dialog, title);
    var area = document.createElement('div');
    area.className = 'client';
    dialog.append(title, area);
    document.body.append(dialog);
    dialogs.push({ element: dialog, area: area, form: form });
    return index;
  };

  // A dialog moves with its title bar, as a window does; it stays within the viewport.
  function dragByTitle(dialog, title) {
    var from = null;
    title.addEventListener('pointerdown', function (e) {
      if (e.button !== 0 || e.target.closest('button')) {
        return;
      }
      var box = dialog.getBoundingClientRect();
      from = { x: e.clientX - box.left, y: e.clientY - box.top };
      title.setPointerCapture(e.pointerId);
      e.preventDefault();
    });
    title.addEventListener('pointermove', function (e) {
      if (!from) {
        return;
      }
      var box = dialog.getBoundingClientRect();
      var left = Math.max(0, Math.min(e.clientX - from.x, innerWidth - box.width));
      var top = Math.max(0, Math.min(e.clientY - from.y, innerHeight - box.height));
      dialog.style.left = left + 'px';
      dialog.style.top = top + 'px';
    });
    function drop() { from = null; }
    title.addEventListener('pointerup', drop);
    title.addEventListener('pointercancel', drop);
  }

  page.addMemo = function (index, left, top, width, height, background, font, colour, lines) {
    var memo = document.createElement('div');
    memo.className = 'memo';
    var s = memo.style;
    s.left = left + 'px';
    s.top = top + 'px';
    s.width = width + 'px';
    s.height = height + 'px';
    s.background = background;
    s.font = font;
    s.color = colour;
    lines.split('\n').slice(0, -1).forEach(function (line) {
      var p = document.createElement('div');
      p.textContent = line;
      memo.append(p);
    });
    dialogs[index].area.append(memo);
  };

  page.showDialog = function (index, shown) {
    var dialog = dialogs[index].element;
    // A browser without <dialog> (Safari before 15.4) shows and hides it by its attribute.
    if (shown) {
      if (!dialog.open) {
        if (dialog.show) {
          dialog.show();
        } else {
          dialog.setAttribute('open', '');
        }
      }
      dialog.focus({ preventScroll: true });
    } else if (dialog.open || dialog.hasAttribute('open')) {
      if (dialog.close) {
        dialog.close();
      } else {
        dialog.removeAttribute('open');
      }
    }
  };

  function formOf(element) {
    for (var i = 0; i < dialogs.length; ++i) {
      if (dialogs[i].element.contains(element)) {
        return dialogs[i].form;
      }
    }
    return mainForm;
  }

  // ---- focus, clicks and keys ----

  document.addEventListener('focusin', function (e) {
    call('form_activated', formOf(e.target));
  });

  document.addEventListener('pointerdown', function (e) {
    var form = formOf(e.target);
    if (form === mainForm && !menubar.contains(e.target)) {
      closeMenus();
      if (!halted) {
        canvas.focus({ preventScroll: true });
      }
    }
    call('form_activated', form);
  });

  document.addEventListener('keydown', function (e) {
    if (halted) {
      return;
    }
    altAlone = e.key === 'Alt' && !e.repeat;
    if (menubar.contains(e.target)) {
      if (menubarKey(e)) {
        e.preventDefault();
        e.stopPropagation();
      }
      return;
    }
    var form = formOf(e.target);
    // F10 opens the first menu from the main form, where the browser hands the key over.
    if (e.key === 'F10' && form === mainForm && !menubar.hidden && bar.length) {
      e.preventDefault();
      openMenu(0, true);
      return;
    }
    call('key_down', form, e.keyCode, e.shiftKey, e.altKey, e.ctrlKey);
  });

  // Alt pressed and let go alone selects the menu bar (and leaves it again).
  document.addEventListener('keyup', function (e) {
    if (e.key !== 'Alt' || !altAlone || halted) {
      return;
    }
    altAlone = false;
    e.preventDefault();
    if (menubar.contains(document.activeElement)) {
      leaveBar();
    } else if (formOf(document.activeElement) === mainForm && !menubar.hidden && bar.length) {
      focusBarItem(0);
    }
  });
  document.addEventListener('pointerdown', function () { altAlone = false; }, true);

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
    call('client_resized', mainForm, width, height);
  }

  function measure() {
    var ratio = window.devicePixelRatio || 1;
    var box = canvas.getBoundingClientRect();
    deliverSize(Math.round(box.width * ratio), Math.round(box.height * ratio));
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
    });
    try {
      observer.observe(canvas, { box: 'device-pixel-content-box' });
    } catch (error) {
      observer.observe(canvas);
    }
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
    call('context_lost');
  }

  function contextRestored() { call('context_restored'); }

  canvas.addEventListener('webglcontextlost', contextLost);
  canvas.addEventListener('webglcontextrestored', contextRestored);

  function showMessage(state, text, again) {
    message.dataset.state = state;
    message.textContent = text;
    if (again) {
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = again;
      button.addEventListener('click', function () { location.reload(); });
      message.append(document.createElement('br'), button);
    }
    message.hidden = false;
    canvas.hidden = true;
  }

  page.noPicture = function () {
    showMessage('no-picture', 'Рисунок не показан: этот браузер не дал программе WebGL. ' +
                'Меню и окно \u00abО программе...\u00bb работают.');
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
    if (ready && !halted) {
      Module['_platonic_frame']();
    }
  }
  page.requestFrame = function () { requestAnimationFrame(frame); };

  document.addEventListener('visibilitychange', function () {
    call('visibility', document.hidden);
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
    endedNow = true;
    halted = true;
    if (observer) {
      observer.disconnect();
    }
    menubar.hidden = true;
    showMessage('ended', 'Программа \u00abПлатоновы тела\u00bb завершена.', 'Запустить снова');
    // Only a window a script opened, or one with nothing else in its history, may close itself;
    // any other keeps this line (and the browser's console no refusal).
    if (window.opener || history.length <= 1) {
      window.close();
    }
  };

  // Without WebAssembly (a policy can turn it off) the program cannot start at all; an abort
  // (an error nothing handled) stops it. Either way the page says so instead of standing still.
  if (typeof WebAssembly !== 'object') {
    appRoot.hidden = false;
    showMessage('no-program', 'Программа не может запуститься: этот браузер не выполняет ' +
                'WebAssembly.');
  }
  Module['onAbort'] = function () {
    halted = true;
    appRoot.hidden = false;
    menubar.hidden = true;
    showMessage('failed', 'Программа остановилась из-за ошибки.', 'Запустить снова');
  };

  // The module inside the script is compiled and instantiated at once, so the program starts
  // in the script's own task: emscripten's default fetches its own data URL (3.1.6) and waits
  // for promises either way, an idle gap before the first picture. The data URL is the
  // runtime's (wasmBinaryFile in 3.1.6, findWasmBinary() later); the browser's own base64
  // decoder is used where it has one (emscripten's loops over the characters in JavaScript).
  if (typeof WebAssembly === 'object') {
    Module['instantiateWasm'] = function (imports, receive) {
      /* global findWasmBinary, wasmBinaryFile, tryParseAsDataURI */
      var file = typeof findWasmBinary === 'function' ? findWasmBinary() : wasmBinaryFile;
      var bytes = typeof Uint8Array.fromBase64 === 'function'
        ? Uint8Array.fromBase64(file.slice(file.indexOf(',') + 1))
        : tryParseAsDataURI(file);
      var module = new WebAssembly.Module(bytes);
      return receive(new WebAssembly.Instance(module, imports), module);
    };
  }

  Module['onRuntimeInitialized'] = function () {
    ready = true;
    if (document.hidden) {
      call('visibility', true);
    }
  };

  function value(which) {
    return function () { return ready ? Module['_platonic_test_value'](which) : null; };
  }
  var hook = {};
  ['angleX', 'angleY', 'ticks', 'frames', 'solid', 'colour', 'material'].forEach(function (n, i) {
    Object.defineProperty(hook, n, { get: value(i), enumerable: true });
  });
  Object.defineProperty(hook, 'contextLost', {
    get: function () { return ready && Module['_platonic_test_value'](7) === 1; },
    enumerable: true
  });
  Object.defineProperty(hook, 'ended', {
    get: function () { return endedNow; },
    enumerable: true
  });
  window.platonicTest = Object.freeze(hook);

  return page;
})();
