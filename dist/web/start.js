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
    // Its update check past the HTTP cache: a server's max-age would keep an old sw.js there.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function () {});
  }
}
