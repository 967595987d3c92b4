// The service worker of the served folder: it keeps the program's files for offline use and
// answers from them first. BUILD is the folder's version and a hash of its contents, so any
// other build, of the same version too, is another sw.js and another cache. Each copy of the
// folder on a site keeps its own cache, named by its scope: a worker drops only its own scope's
// older caches, never another copy's.
'use strict';
var BUILD = '@BUILD@';
var FILES = @FILES@;
var SCOPE = self.registration.scope;
var PREFIX = 'platonic-' + new URL(SCOPE).pathname + '-';
var CACHE = PREFIX + BUILD;

// Each file straight from the server: a browser's HTTP cache may still hold the old folder's
// files (a server that sends no Cache-Control lets it keep them for days), so none comes from it.
self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (name) {
      var url = new URL(name, SCOPE).href;
      return fetch(url, { cache: 'reload' }).then(function (response) {
        if (!response.ok) {
          throw new Error(url + ': ' + response.status);
        }
        return cache.put(url, response);
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

function ours(name) {
  return name.indexOf(PREFIX) === 0 && name.slice(PREFIX.length).indexOf('/') < 0;
}

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return ours(name) && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// Asked by the page (start.js) on every visit: whether the server has another sw.js. The
// browser's own update check asks its HTTP cache to revalidate sw.js, and a rebuilt folder keeps
// the dates (and often the sizes) of its files, so the server answers 304 and the old script
// stays: fetched anew here (offline that fails here, not in the page's console), the new one
// replaces it in the HTTP cache, where the update the page then asks for finds it.
self.addEventListener('message', function (event) {
  var port = event.ports && event.ports[0];
  if (event.data !== 'server-has-another-worker?' || !port) {
    return;
  }
  event.waitUntil(fetch(self.location.href, { cache: 'reload' }).then(function (response) {
    return response.ok ? response.text() : '';
  }).then(function (text) {
    port.postMessage(text.indexOf('var BUILD = ') >= 0 && text.indexOf("'" + BUILD + "'") < 0);
  }, function () { port.postMessage(false); }));
});

// The exact address, the folder's own ('…/') meaning its index.html: an address with a query
// or any other is the server's.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') {
    return;
  }
  var url = request.url === SCOPE ? SCOPE + 'index.html' : request.url;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(url).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
