// The read-only test hook window.platonicTest: the program's values its getters read through
// platonic_test_value (platform/web/TestHook.cpp), and whether the program has ended. Runs after
// Page.js.
(function (page) {
  'use strict';

  var state = page.state;

  function value(which) {
    return function () { return state.ready ? Module['_platonic_test_value'](which) : null; };
  }
  var hook = {};
  ['angleX', 'angleY', 'ticks', 'frames', 'solid', 'colour', 'material'].forEach(function (n, i) {
    Object.defineProperty(hook, n, { get: value(i), enumerable: true });
  });
  Object.defineProperty(hook, 'contextLost', {
    get: function () { return state.ready && Module['_platonic_test_value'](7) === 1; },
    enumerable: true
  });
  Object.defineProperty(hook, 'ended', {
    get: function () { return state.ended; },
    enumerable: true
  });
  window.platonicTest = Object.freeze(hook);
})(PlatonicPage);
