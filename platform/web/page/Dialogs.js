// The forms other than the main one, each a <dialog> inside the page: its title bar (with its
// close button, and dragged to move it), its text boxes, shown and hidden as the program asks,
// kept on the viewport by the desktop's rule; and which form an element of the page belongs to.
// Runs after Page.js.
(function (page) {
  'use strict';

  var state = page.state;
  var call = page.call;
  var dialogs = [];  // {element, area, form, wanted: [left, top, width, height]}

  // A box in CSS pixels kept on the viewport by the rule that keeps every window on its screen
  // (platform/common/Placement.cpp, through platonic_keep_on_area): moved onto it, cut to it.
  function keptOnViewport(box) {
    if (!state.ready || state.halted) {
      return box;
    }
    var top = stackSave();
    try {
      var at = stackAlloc(4 * box.length);
      HEAP32.set(box, at >> 2);
      Module['_platonic_keep_on_area'](at, innerWidth, innerHeight);
      return Array.prototype.slice.call(HEAP32.subarray(at >> 2, (at >> 2) + box.length));
    } finally {
      stackRestore(top);
    }
  }

  // The dialog where it wants to be (its designed place, or where it was dragged), kept on the
  // viewport as it is now; its height with what a finger's larger title bar adds (page.css).
  function place(d) {
    var extra = parseFloat(getComputedStyle(d.element).getPropertyValue('--title-extra')) || 0;
    var box = keptOnViewport([d.wanted[0], d.wanted[1], d.wanted[2],
                              Math.round(d.wanted[3] + extra)]);
    var s = d.element.style;
    s.left = box[0] + 'px';
    s.top = box[1] + 'px';
    s.width = box[2] + 'px';
    s.height = box[3] + 'px';
  }

  // The viewport, or the main pointer and with it the title bar's height, changed.
  function placeAll() { dialogs.forEach(place); }
  window.addEventListener('resize', placeAll);
  var coarse = matchMedia('(pointer: coarse)');
  if (coarse.addEventListener) {
    coarse.addEventListener('change', placeAll);
  }

  page.addDialog = function (form, caption, left, top, width, height, background, font) {
    var index = dialogs.length;
    var id = index === 0 ? 'about' : 'dialog-' + index;
    var dialog = document.createElement('dialog');
    dialog.id = id;
    dialog.className = 'form';
    dialog.tabIndex = -1;
    dialog.setAttribute('aria-labelledby', id + '-title');
    var s = dialog.style;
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
    close.addEventListener('click', function () {
      call(Module['_platonic_form_close'], form);
    });
    title.append(label, close);
    var area = document.createElement('div');
    area.className = 'client';
    dialog.append(title, area);
    document.body.append(dialog);
    var d = { element: dialog, area: area, form: form, wanted: [left, top, width, height] };
    dialogs.push(d);
    place(d);
    dragByTitle(d, title);
    return index;
  };

  // A dialog moves with its title bar, as a window does; it stays on the viewport.
  function dragByTitle(d, title) {
    var dialog = d.element;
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
      d.wanted = [Math.round(e.clientX - from.x), Math.round(e.clientY - from.y), d.wanted[2],
                  d.wanted[3]];
      place(d);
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
      place(dialogs[index]);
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

  // The form an element of the page belongs to: a dialog's, or else the main form.
  page.formOf = function (element) {
    for (var i = 0; i < dialogs.length; ++i) {
      if (dialogs[i].element.contains(element)) {
        return dialogs[i].form;
      }
    }
    return state.mainForm;
  };
})(PlatonicPage);
