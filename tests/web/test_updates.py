#!/usr/bin/env python3
"""The served folder on a school's server over time. A rebuilt folder of the same version (other
bytes, the zip's dates unchanged) reaches a returning visitor whatever cache headers the server
sends: the first visit after it is put up still runs the copy the service worker keeps and
fetches the new one, the next visit runs the new one. An address with a query goes to the server.
Two copies at two addresses of one site each keep their own offline copy. The worker's build (its
cache's name) follows the folder's content, and every entry of the zip carries the release's
date."""

import email.utils
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import webcase as W
from harness import browser as B
from harness.processes import wait_until

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSEMBLE = os.path.join(SOURCE, "dist", "web", "assemble.py")
MARKER = "rebuilt"


def web_zip():
    return glob.glob(os.path.join(os.path.abspath(W.CONFIG.web), "platonic-*-web.zip"))[0]


def assemble_args():
    """The arguments build/web gave assemble.py, as a dict."""
    path = os.path.join(os.path.abspath(W.CONFIG.web), "dist", "web", "assemble.args")
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    return dict(zip(lines[0::2], lines[1::2]))


def assemble(out, changes=None):
    """The web zip made again by assemble.py from build/web's inputs into `out`, each input
    named in `changes` ({"--script": text}) replaced by that text; the zip's path."""
    args = assemble_args()
    command = [sys.executable, ASSEMBLE, "@" + os.path.join(os.path.abspath(W.CONFIG.web),
                                                             "dist", "web", "assemble.args")]
    for option, text in (changes or {}).items():
        path = os.path.join(out, "input" + option.replace("-", "_"))
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        command += [option, path]
    command += ["--html", os.path.join(out, "platonic.html"),
                "--zip", os.path.join(out, os.path.basename(args["--zip"]))]
    subprocess.run(command, check=True)
    return os.path.join(out, os.path.basename(args["--zip"]))


def read_input(option):
    with open(assemble_args()[option], encoding="utf-8") as f:
        return f.read()


def rebuilt(out):
    """The same version built again with other bytes: its page and its script each carry MARKER
    (the page in a meta element, the script in window.platonicRebuild)."""
    page = read_input("--page")
    assert "<head>" in page, "the page template has no <head>"
    return assemble(out, {
        "--page": page.replace("<head>", f'<head>\n<meta name="platonic-rebuild" '
                               f'content="{MARKER}">', 1),
        "--script": read_input("--script") + f"\nwindow.platonicRebuild = '{MARKER}';\n"})


def member(zip_path, name):
    with zipfile.ZipFile(zip_path) as z:
        return z.read(next(n for n in z.namelist() if n.endswith("/" + name)))


def worker_build(zip_path):
    """The build named in the zip's sw.js (the last part of its cache's name)."""
    found = re.search(r"var BUILD = '([^']+)';", member(zip_path, "sw.js").decode("utf-8"))
    assert found, "sw.js names no BUILD"
    return found.group(1)


class ZipTest(unittest.TestCase):
    """The zip itself (no browser)."""

    def test_every_entry_carries_the_release_date(self):
        date = subprocess.run(["dpkg-parsechangelog", "-l",
                               os.path.join(SOURCE, "debian", "changelog"), "-S", "Date"],
                              capture_output=True, text=True, check=True).stdout.strip()
        when = email.utils.parsedate_to_datetime(date)
        expected = (when.year, when.month, when.day, when.hour, when.minute,
                    when.second - when.second % 2)
        with zipfile.ZipFile(web_zip()) as z:
            entries = z.infolist()
        self.assertTrue(any(e.is_dir() for e in entries), "the zip has no folder entry")
        for entry in entries:
            with self.subTest(entry=entry.filename):
                self.assertEqual(entry.date_time, expected)
                # An extended time stamp (unzip prefers it) would carry another date.
                self.assertEqual(entry.extra, b"", "an extra field")

    def test_the_pages_and_their_scripts_are_one_byte_text(self):
        # A browser holds a page or a script as one-byte text only while nothing in it is above
        # U+00FF; the markup is ASCII, its Russian written as character references.
        with zipfile.ZipFile(web_zip()) as z:
            texts = {n.rsplit("/", 1)[-1]: z.read(n) for n in z.namelist()
                     if n.endswith((".html", ".js", ".css"))}
        single = os.path.join(os.path.abspath(W.CONFIG.web), "platonic.html")
        with open(single, "rb") as f:
            texts["platonic.html (single file)"] = f.read()
        self.assertEqual(len(texts), 6, sorted(texts))
        for name, data in texts.items():
            with self.subTest(name):
                text = data.decode("utf-8")
                above = sorted({c for c in text if ord(c) > 0xFF})
                self.assertEqual(above, [], "characters above U+00FF")
                if name.startswith(("index.html", "platonic.html")):
                    markup = re.sub(r"<(script|style)\b.*?</\1>", "", text, flags=re.S)
                    self.assertTrue(markup.isascii(), "markup outside ASCII")

    def test_the_workers_build_follows_the_content(self):
        here = worker_build(web_zip())
        with tempfile.TemporaryDirectory() as out:
            again = assemble(out)
            with open(again, "rb") as a, open(web_zip(), "rb") as b:
                self.assertEqual(a.read(), b.read(), "the same inputs gave other bytes")
        cases = [
            ("--script", read_input("--script") + "\n// one more line\n"),
            ("--page", read_input("--page").replace("<head>", "<head>\n", 1)),
            ("--manifest", read_input("--manifest").replace("\n", "\n\n", 1)),
            ("--worker", read_input("--worker") + "\n// one more line\n"),
            ("--starter", read_input("--starter") + "\n// one more line\n"),
        ]
        for option, text in cases:
            with self.subTest(changed=option), tempfile.TemporaryDirectory() as out:
                other = assemble(out, {option: text})
                self.assertNotEqual(worker_build(other), here)
                self.assertEqual(worker_build(other).split("-")[0], here.split("-")[0],
                                 "the version")


class SiteCase(W.PageCase):
    """Each test makes its own site and browser (a fresh profile). A visit ends with the page's
    first frame and the next begins at once, while the page may still be asking its worker for
    its icons: what the engine says of those abandoned requests is not the page's error."""

    ALLOWED_CONSOLE = ("left-while-answered",)

    @classmethod
    def setUpClass(cls):
        if W.CONFIG.page != "served":
            raise unittest.SkipTest("service workers need http(s)")
        cls.out = tempfile.mkdtemp(prefix="platonic-rebuilt-")
        cls.zip_a = web_zip()
        cls.zip_b = rebuilt(cls.out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def setUp(self):
        self.sites, self.browsers = [], []
        self.addCleanup(self.stop_all)

    def stop_all(self):
        for b in self.browsers:
            b.quit()
        for site in self.sites:
            site.stop()

    def tearDown(self):
        if self.browsers:
            super().tearDown()

    def site(self, caching):
        site = B.Site(caching)
        self.sites.append(site)
        return site

    def browser(self):
        self.b = B.Browser(self.ARGS, self.SIZE, self.SCALE, engine=W.CONFIG.engine)
        self.browsers.append(self.b)
        return self.b

    def visit(self, url):
        """Opens the page and waits for its first frame."""
        self.b.open(url)
        self.assertFalse(self.b.hook()["ended"])

    def promised(self, expression):
        """The value of a promise the page makes (`expression`), waited for."""
        return self.b.js_async(f"const done = arguments[arguments.length - 1];"
                               f"Promise.resolve().then(() => {expression})"
                               f".then(done, e => done('error: ' + e));")

    def wait_controlled(self):
        """Waits until the page's service worker is active and controls it (reloading once, as
        a first visit's page is controlled from its next load on)."""
        b = self.b
        wait_until(lambda: self.promised("navigator.serviceWorker.getRegistration()"
                                         ".then(r => !!(r && r.active))") is True, 30,
                   "an active service worker")
        if not b.js("return !!navigator.serviceWorker.controller;"):
            b.reload()
        wait_until(lambda: b.js("return !!navigator.serviceWorker.controller;"), 20,
                   "the page controlled by its service worker")

    def cache_names(self):
        return sorted(self.promised("caches.keys()"))

    def build_seen(self):
        """(the script's MARKER, the page's MARKER), None where it is the first build's."""
        return tuple(self.b.js(
            "const m = document.querySelector('meta[name=platonic-rebuild]');"
            "return [window.platonicRebuild || null, m ? m.content : null];"))


class UpdateTest(SiteCase):

    def test_a_rebuilt_folder_reaches_a_returning_visitor(self):
        build_a, build_b = worker_build(self.zip_a), worker_build(self.zip_b)
        self.assertNotEqual(build_a, build_b)
        for caching in ("none", "last-modified", "etag", "max-age"):
            with self.subTest(caching=caching):
                site = self.site(caching)
                url = site.put(self.zip_a, "apps/a")
                sw = os.path.join(site.root, "apps", "a", "sw.js")
                b = self.browser()
                self.visit(url)
                self.wait_controlled()
                self.assertEqual([n for n in self.cache_names() if not n.endswith(build_a)], [])
                before = os.stat(sw)
                site.put(self.zip_b, "apps/a")
                after = os.stat(sw)
                # The hard case: sw.js has the same date and size, only other bytes.
                self.assertEqual((before.st_mtime, before.st_size),
                                 (after.st_mtime, after.st_size))

                # The next day: the page runs the copy it keeps; the new worker takes over at
                # once and its cache, the new build's, replaces the old.
                del site.server.answers[:]
                b.restart()
                self.visit(url)
                self.assertEqual(self.build_seen(), (None, None), "the first visit after")
                try:
                    wait_until(lambda: (lambda n: len(n) == 1 and n[0].endswith(build_b))(
                        self.cache_names()), 30, "the cache of the new build only")
                except AssertionError as e:
                    states = self.promised(
                        "navigator.serviceWorker.getRegistration().then(r => [r.installing, "
                        "r.waiting, r.active].map(w => w && w.state))")
                    raise AssertionError(f"{e}; caches {self.cache_names()}, workers "
                                         f"(installing, waiting, active) {states}, the server's "
                                         f"answers {site.server.answers}") from None
                wait_until(lambda: self.promised(
                    "navigator.serviceWorker.getRegistration().then(r => "
                    "navigator.serviceWorker.controller === r.active && !r.waiting "
                    "&& !r.installing)") is True, 20, "the new worker controlling the page")

                # The visit after runs the new build: a reload, and the next day.
                b.reload()
                self.assertEqual(self.build_seen(), (MARKER, MARKER), "reloaded")
                b.restart()
                self.visit(url)
                self.assertEqual(self.build_seen(), (MARKER, MARKER), "the visit after")
                self.assert_picture([], f"the rebuilt folder ({caching})")

    def test_an_address_with_a_query_goes_to_the_server(self):
        site = self.site("last-modified")
        url = site.put(self.zip_a, "apps/a")
        self.browser()
        self.visit(url)
        self.wait_controlled()
        del site.server.requests[:]
        self.visit(url)
        self.assertNotIn("/apps/a/", site.server.requests, "the folder's address is the worker's")
        self.visit(url + "index.html?x=1")
        self.assertIn("/apps/a/index.html?x=1", site.server.requests)
        self.assert_picture([], "index.html?x=1")


class TwoCopiesTest(SiteCase):

    def test_each_copy_starts_offline_after_the_other_was_visited(self):
        for name, second in (("the same build", "zip_a"), ("another build", "zip_b")):
            with self.subTest(name):
                # What the browser's HTTP cache keeps could start a page offline too.
                site = self.site("no-store")
                urls = [site.put(self.zip_a, "apps/a"), site.put(getattr(self, second), "apps/b")]
                b = self.browser()
                for url in urls:
                    self.visit(url)
                    self.wait_controlled()
                site.server.stop()
                b.restart()
                for url in urls:
                    self.visit(url)
                    self.assert_picture([], f"{url} offline after both ({name})")
                self.assertEqual([n.rsplit("-", 2)[0] for n in self.cache_names()],
                                 ["platonic-/apps/a/", "platonic-/apps/b/"])


if __name__ == "__main__":
    W.main()
