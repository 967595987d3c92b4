// The served folder's own start, after the program's script: the manifest and the service worker
// only where the page is served (from file:// a browser refuses both, and says so in its
// console). A file of its own, not inline, so a server's Content-Security-Policy of 'self' alone
// lets it run.
'use strict';
if (location.protocol === 'https:' || location.protocol === 'http:') {
  var manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  if ('serviceWorker' in navigator) {
    // On a return visit the worker is asked whether the server has another one (sw.js), which
    // its update then installs: the browser's own check may be answered from its HTTP cache. An
    // update the browser had already begun takes this one in: then it is asked once more.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(function (r) {
      if (!r.active) {
        return;
      }
      var channel = new MessageChannel();
      channel.port1.onmessage = function (event) {
        if (event.data === true) {
          r.update().then(function () {
            return r.installing || r.waiting ? null : r.update();
          }).catch(function () {});
        }
      };
      r.active.postMessage('server-has-another-worker?', [channel.port2]);
    }).catch(function () {});
  }
}
