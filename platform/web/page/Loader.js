// The loader: how the runtime starts the program and what the page does when it cannot start or
// stops. The only one of the page's scripts tied to the runtime's internals (wasmBinaryFile,
// findWasmBinary, tryParseAsDataURI, quit_, and what the runtime does without WebAssembly),
// checked on Debian 12's emscripten 3.1.6, Debian 13's 3.1.69 and Debian 14's 6.0.5. Runs last,
// after Page.js.
(function (page) {
  'use strict';

  var state = page.state;
  var appRoot = document.getElementById('app');
  var menubar = document.getElementById('menubar');

  // The page's script runs: page.html's line for a page whose script never ran stays hidden.
  document.documentElement.classList.add('scripted');
  document.addEventListener('DOMContentLoaded', function () {
    var unstarted = document.getElementById('unstarted');
    if (unstarted) {
      unstarted.remove();  // also where the page's style was refused
    }
  });

  // Why the program cannot start, for good: the line says so, and no other line replaces it.
  function cannotStart(kind, again) {
    state.halted = true;
    state.unstarted = true;
    appRoot.hidden = false;
    menubar.hidden = true;
    page.showMessage(kind, again);
  }

  // What the browser threw when it would not compile or instantiate the module: a server's
  // Content-Security-Policy without 'wasm-unsafe-eval' (each engine names the policy), memory
  // it would not give (a RangeError), or anything else.
  function causeOf(error) {
    var text = String(error && error.message ? error.message : error);
    if (/Content.Security|\bCSP\b|unsafe-eval/i.test(text)) {
      return 'webassembly-refused';
    }
    if (error instanceof RangeError || /memory/i.test(text)) {
      return 'no-memory';
    }
    return 'cannot-start';
  }

  // Without WebAssembly (a policy or a hardened browser turns it off) nothing after the page's
  // scripts can run: the runtime would abort with a line of its own and then throw a
  // ReferenceError making its error. The page says why and stops the script here, with an error
  // of its own that it keeps from the console.
  if (typeof WebAssembly !== 'object') {
    cannotStart('no-webassembly', false);
    var stop = new Error('the program cannot start without WebAssembly');
    window.addEventListener('error', function quiet(e) {
      if (e.error === stop) {
        e.preventDefault();
        window.removeEventListener('error', quiet);
      }
    });
    throw stop;
  }

  // An error nothing handled (emscripten's abort) stops the program.
  Module['onAbort'] = function () { page.failed(); };

  // The module inside the script is compiled and instantiated at once, so the program starts
  // in the script's own task: emscripten's default fetches its own data URL (3.1.6) and waits
  // for promises either way, an idle gap before the first picture. The module is the runtime's:
  // a base64 data URL (wasmBinaryFile in 3.1.6, findWasmBinary() in 3.1.69), decoded with the
  // browser's own decoder where it has one (emscripten's loops over the characters in
  // JavaScript), or the bytes themselves (findWasmBinary() of 6.0.5 decodes its own encoding).
  // The runtime would catch what this throws and wait for good, without a word: a module the
  // browser refuses gets its line here, and the runtime no exports.
  Module['instantiateWasm'] = function (imports, receive) {
    /* global findWasmBinary, wasmBinaryFile, tryParseAsDataURI */
    var module;
    var instance;
    try {
      var file = typeof findWasmBinary === 'function' ? findWasmBinary() : wasmBinaryFile;
      var bytes = typeof file !== 'string' ? file
        : typeof Uint8Array.fromBase64 === 'function'
          ? Uint8Array.fromBase64(file.slice(file.indexOf(',') + 1))
          : tryParseAsDataURI(file);
      module = new WebAssembly.Module(bytes);
      instance = new WebAssembly.Instance(module, imports);
    } catch (error) {
      var kind = causeOf(error);
      cannotStart(kind, kind === 'no-memory' || kind === 'cannot-start');
      return {};
    }
    // main returns to the runtime as soon as Run waits (asyncified), before the first picture
    // is shown, and the runtime then calls exit(), which ends by throwing an ExitStatus to its
    // caller. Nothing ends there, and a page's first exception costs the browser about a
    // millisecond: the exit returns instead. Anything else is thrown as before.
    /* global quit_: writable */
    var quitRuntime = quit_;
    quit_ = function (status, toThrow) {
      if (!(toThrow && toThrow.name === 'ExitStatus')) {
        quitRuntime(status, toThrow);
      }
    };
    // The program starts inside receive; what it throws is the runtime's to handle.
    return receive(instance, module);
  };

  Module['onRuntimeInitialized'] = function () {
    state.ready = true;
    if (document.hidden) {
      page.call(Module['_platonic_visibility'], true);
    }
  };
})(PlatonicPage);
