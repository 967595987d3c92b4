#!/usr/bin/env python3
"""The page without a network. Served: its service worker takes the page and its files on the
first visit, so with the server gone the page opened again in a restarted browser starts the
program all the same; the manifest and its icons make it installable. From file://: the one file needs nothing else, so it fetches
nothing and starts with the browser offline."""

import json
import socket
import urllib.parse
import urllib.request

import webcase as W
from harness.processes import wait_until


class OfflineTest(W.PageCase):

    def test_with_the_server_gone_the_page_starts_from_the_service_worker(self):
        if W.CONFIG.page != "served":
            self.skipTest("service workers need http(s)")
        b = self.b
        scope = b.js_async("""
            const done = arguments[arguments.length - 1];
            if (!navigator.serviceWorker) { done('no navigator.serviceWorker'); return; }
            navigator.serviceWorker.ready.then(r => done(r.scope), e => done(String(e)));""")
        self.assertEqual(scope, self.source.url, "the service worker's scope")
        # The page is controlled (at the latest after a reload while the server is up).
        if not b.js("return !!navigator.serviceWorker.controller;"):
            b.reload()
        wait_until(lambda: b.js("return !!navigator.serviceWorker.controller;"), 20,
                   "the page controlled by its service worker")
        self.source.server.stop()
        host, port = "127.0.0.1", int(self.source.url.rsplit(":", 1)[1].strip("/"))
        with self.assertRaises(OSError, msg="the server still answers"):
            socket.create_connection((host, port), timeout=2).close()
        try:
            b.restart()
            b.open(self.source.url)
            self.assertFalse(b.hook()["ended"])
            self.assert_picture([], "offline, from the service worker")
            self.choose("Цвет", "Синий")
            b.wait_hook(lambda h: h["colour"] == 5, "blue chosen offline")
            self.assert_picture([("Цвет", "Синий")], "offline, blue")
        finally:
            self.source.server.start(port)

    def test_installable_manifest_with_its_icons(self):
        if W.CONFIG.page != "served":
            self.skipTest("a manifest is for the served folder")
        href = self.b.js("const l = document.querySelector('link[rel=manifest]');"
                         "return l ? l.href : null;")
        self.assertIsNotNone(href, "no manifest link")
        with urllib.request.urlopen(href, timeout=10) as r:
            manifest = json.loads(r.read().decode("utf-8"))
        self.assertEqual(manifest.get("name"), "Платоновы тела")
        self.assertIn(manifest.get("display"), ("standalone", "fullscreen", "minimal-ui"))
        sizes = {}
        for icon in manifest.get("icons", []):
            url = urllib.parse.urljoin(href, icon["src"])
            with urllib.request.urlopen(url, timeout=10) as r:
                body = r.read()
            self.assertTrue(body.startswith(b"\x89PNG"), f"{icon['src']} is not a PNG")
            # The PNG's own size (IHDR) is the one the manifest gives.
            width, height = int.from_bytes(body[16:20], "big"), int.from_bytes(body[20:24], "big")
            sizes[icon.get("sizes")] = (width, height)
        self.assertEqual(sizes.get("192x192"), (192, 192))
        self.assertEqual(sizes.get("512x512"), (512, 512))

    def test_single_file_fetches_nothing_and_starts_offline(self):
        if W.CONFIG.page != "file":
            self.skipTest("the single file")
        fetched = self.b.js("return performance.getEntriesByType('resource').map(e => e.name);")
        outside = [u for u in fetched if not u.startswith(("data:", "blob:", "file:"))]
        self.assertEqual(outside, [], "the single file fetched from elsewhere")
        files = [u for u in fetched if u.startswith("file:")]
        self.assertEqual(files, [], "the single file needs other files")
        with self.b.offline():
            self.b.reload()
            self.assert_picture([], "from file:// offline")


if __name__ == "__main__":
    W.main()
