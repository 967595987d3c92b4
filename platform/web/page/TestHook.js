// The read-only test hook window.platonicTest: `ended`, the page's own (the program ended in
// order), and, once the program runs, the readings it names in app/WebTestHook.cpp, each read
// through platonic_test_value; then the hook is frozen. The readings are added when the hook is
// first read after the program has started, not while it starts: only tests read the hook, and a
// page nobody tests pays nothing for it before its first picture. Runs after Page.js.
(function (page) {
  'use strict';

  var state = page.state;
  var hook = {};
  var complete = false;
  Object.defineProperty(hook, 'ended', {
    get: function () { return state.ended; },
    enumerable: true
  });

  function addReadings() {
    var readings = JSON.parse(UTF8ToString(Module['_platonic_test_readings']()));
    readings.forEach(function (reading, place) {
      var flag = reading[1];
      Object.defineProperty(hook, reading[0], {
        get: function () {
          var value = Module['_platonic_test_value'](place);
          return flag ? value === 1 : value;
        },
        enumerable: true
      });
    });
    Object.freeze(hook);
  }

  Object.defineProperty(window, 'platonicTest', {
    get: function () {
      if (state.ready && !complete) {
        complete = true;
        addReadings();
      }
      return hook;
    },
    enumerable: true
  });
})(PlatonicPage);
