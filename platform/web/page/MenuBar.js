// The menu bar (a WAI-ARIA menubar) with its keyboard and mouse: the bar's items and their
// drop-downs as the program builds them, the arrows, Home and End, the mnemonics, Enter, Space
// and Escape inside it, F10 and Alt alone to enter and leave it. Runs after Page.js.
(function (page) {
  'use strict';

  var state = page.state;
  var call = page.call;
  var menubar = document.getElementById('menubar');
  var canvas = document.getElementById('picture');
  var bar = [];  // {item, menu, ptr, key, entries: [{element, ptr, key}]}
  var openIndex = -1;
  var altAlone = false;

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
  page.closeMenus = closeMenus;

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
    call(Module['_platonic_form_activated'], state.mainForm);
  }

  function choose(ptr) {
    leaveBar();
    call(Module['_platonic_menu_command'], ptr);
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

  // A key pressed while the program runs, before the focused form gets it: returns whether the
  // bar took it (a key inside the bar that it handles, or F10 from the main form).
  page.menuBarKeyDown = function (e) {
    altAlone = e.key === 'Alt' && !e.repeat;
    if (menubar.contains(e.target)) {
      if (menubarKey(e)) {
        e.preventDefault();
        e.stopPropagation();
      }
      return true;
    }
    // F10 opens the first menu from the main form, where the browser hands the key over.
    if (e.key === 'F10' && page.formOf(e.target) === state.mainForm && !menubar.hidden &&
        bar.length) {
      e.preventDefault();
      openMenu(0, true);
      return true;
    }
    return false;
  };

  // Alt pressed and let go alone selects the menu bar (and leaves it again).
  document.addEventListener('keyup', function (e) {
    if (e.key !== 'Alt' || !altAlone || state.halted) {
      return;
    }
    altAlone = false;
    e.preventDefault();
    if (menubar.contains(document.activeElement)) {
      leaveBar();
    } else if (page.formOf(document.activeElement) === state.mainForm && !menubar.hidden &&
               bar.length) {
      focusBarItem(0);
    }
  });
  document.addEventListener('pointerdown', function () { altAlone = false; }, true);
})(PlatonicPage);
