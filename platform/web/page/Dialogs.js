// The forms other than the main one, each a <dialog> inside the page: its title bar (with its
// close button, and dragged to move it within the viewport), its text boxes, shown and hidden
// as the program asks; and which form an element of the page belongs to. Runs after Page.js.
(function (page) {
  'use strict';

  var state = page.state;
  var call = page.call;
  var dialogs = [];  // {element, area, form}

  page.addDialog = function (form, caption, left, top, width, height, background, font) {
    var index = dialogs.length;
    var id = index === 0 ? 'about' : 'dialog-' + index;
    var dialog = document.createElement('dialog');
    dialog.id = id;
    dialog.className = 'form';
    dialog.tabIndex = -1;
    dialog.setAttribute('aria-labelledby', id + '-title');
    var s = dialog.style;
    // Its designed height, and what a finger's larger title bar adds (page.css).
    var tall = 'calc(' + height + 'px + var(--title-extra, 0px))';
    s.left = 'max(0px, min(' + left + 'px, calc(100vw - ' + width + 'px)))';
    s.top = 'max(0px, min(' + top + 'px, calc(100vh - ' + tall + ')))';
    s.width = 'min(' + width + 'px, 100vw)';
    s.height = 'min(' + tall + ', 100vh)';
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
