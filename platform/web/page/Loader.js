// The loader: how the runtime starts the program and what the page does when it cannot start or
// stops. The only one of the page's scripts tied to the runtime's internals (wasmBinaryFile,
// findWasmBinary, tryParseAsDataURI), checked on Debian 12's emscripten 3.1.6 and Debian 13's
// 3.1.69. Runs last, after Page.js.
(function (page) {
  'use strict';

  var state = page.state;
  var appRoot = document.getElementById('app');
  var menubar = document.getElementById('menubar');

  // Without WebAssembly (a policy can turn it off) the program cannot start at all; an abort
  // (an error nothing handled) stops it. Either way the page says so instead of standing still.
  if (typeof WebAssembly !== 'object') {
    appRoot.hidden = false;
    page.showMessage('no-program', 'Программа не может запуститься: этот браузер не выполняет ' +
                     'WebAssembly.');
  }
  Module['onAbort'] = function () {
    state.halted = true;
    appRoot.hidden = false;
    menubar.hidden = true;
    page.showMessage('failed', 'Программа остановилась из-за ошибки.', 'Запустить снова');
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
    state.ready = true;
    page.addReadings();
    if (document.hidden) {
      page.call(Module['_platonic_visibility'], true);
    }
  };
})(PlatonicPage);
