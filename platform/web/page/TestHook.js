// The read-only test hook window.platonicTest: `ended`, the page's own (the program ended in
// order), and, once the program runs, the readings it names in app/WebTestHook.cpp, each read
// through platonic_test_value; then the hook is frozen. Runs after Page.js.
(function (page) {
  'use strict';

  var state = page.state;
  var hook = {};
  Object.defineProperty(hook, 'ended', {
    get: function () { return state.ended; },
    enumerable: true
  });
  window.platonicTest = hook;

  // Called once the runtime is ready (Loader.js).
  page.addReadings = function () {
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
  };
})(PlatonicPage);
