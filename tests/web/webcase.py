"""The base class of the browser tests and the entry point of every test file.

    test_xxx.py --web build/web --reference build/test/tests/web_reference --page served|file
                [--engine chromium|webkit|firefox] [--out DIR] [unittest args]

--page says where the page comes from: `served` unpacks build/web's zip and serves it over
loopback, `file` opens build/web/platonic.html from file://. --engine is the browser (one of
harness.browser.ENGINES; Chromium when not given). --out keeps a failing picture and its
reference as PPM files. Each test class gets one browser (a fresh profile); each test opens
the page anew and, at its end, finds no error in the page's console.
"""

import argparse
import os
import sys
import unittest

from harness import browser as B
from harness import pictures as P
from harness.menus import BAR, COLOURS, MATERIALS, MENUS, SOLIDS  # noqa: F401 (the tests' W.SOLIDS)

ITEM_ROLES = ("menuitem", "menuitemradio", "menuitemcheckbox")

# Installed by a test into the page (once per page): the page's animation frames, which it asks
# for by the global requestAnimationFrame, either held back in a queue or run as the page hides.
# The page asks for the same callback each frame, the harness's own waits for a new one each
# time: a callback asked for twice is the page's (`page`), and only it is held.
FRAMES_FOR_TEST = """
if (!window.framesForTest) {
  const real = window.requestAnimationFrame.bind(window);
  const seen = new WeakSet();
  const t = window.framesForTest = {held: false, runWhenHidden: false, ranHidden: 0,
                                    page: null, queue: [], pending: new Set()};
  window.requestAnimationFrame = function (callback) {
    if (seen.has(callback)) t.page = callback;
    seen.add(callback);
    if (t.held && callback === t.page) {
      t.queue.push(callback);
      return 0;
    }
    const entry = {callback, page: callback === t.page};
    if (entry.page) t.pending.add(entry);
    return real(function (time) {
      if (entry.page && !t.pending.delete(entry)) return;  // run already, as the page hid
      // A browser may run it itself as the page hides (WebKit does, now and then).
      if (entry.page && document.hidden) t.ranHidden += 1;
      callback(time);
    });
  };
  t.release = function () {
    t.held = false;
    t.queue.splice(0).forEach(callback => window.requestAnimationFrame(callback));
  };
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && t.runWhenHidden) {
      const due = [...t.pending];
      t.pending.clear();
      t.ranHidden += due.length;
      due.forEach(entry => entry.callback(performance.now()));
    }
  });
}
"""

# The page's clock held still: performance.now() keeps the value it had when frozen.
CLOCK_FOR_TEST = """
if (!window.clockForTest) {
  const real = performance.now.bind(performance);
  let frozenAt = null;
  window.clockForTest = {freeze(on) { frozenAt = on ? real() : null; }};
  performance.now = function () { return frozenAt === null ? real() : frozenAt; };
}
"""

# The page's own WebGL context, whatever kind it asked for, and its loss extension, taken while
# the context is good (a lost context gives no extensions) and kept for the restore.
LOSE_CONTEXT = """
    if (!window.loseContextForTest) {
      const c = document.getElementById('picture');
      const gl = c.getContext('webgl') || c.getContext('experimental-webgl')
                 || c.getContext('webgl2');
      window.loseContextForTest = gl && gl.getExtension('WEBGL_lose_context');
    }
    if (!window.loseContextForTest) return false;
    window.loseContextForTest.%s();
    return true;"""

CONFIG = argparse.Namespace(web=None, reference=None, page=None, engine="chromium", out=None)


def main():
    """Entry point of every test file: takes the build's paths and the page's place from the
    command line, runs the tests."""
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--web", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--page", choices=("served", "file"), required=True)
    parser.add_argument("--engine", choices=sorted(B.ENGINES), default=B.ENGINE)
    parser.add_argument("--out")
    known, rest = parser.parse_known_args()
    for name, value in vars(known).items():
        setattr(CONFIG, name, value)
    B.ENGINE = CONFIG.engine
    if not os.access(CONFIG.reference, os.X_OK):
        raise SystemExit(f"not an executable: {CONFIG.reference}")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def page_source(gzip=False, headers=None):
    """Where the page comes from (--page). With `headers` (a server's Content-Security-Policy,
    say), the single file is served too, as a school's server may serve it."""
    if CONFIG.page == "served":
        return B.ServedPage(CONFIG.web, gzip, headers)
    return B.ServedFile(CONFIG.web, headers) if headers else B.FilePage(CONFIG.web)


def shown_text(browser):
    """The texts the page shows, as a user reads them: each text node drawn on screen, in order,
    less the screen readers' live region (drawn off screen)."""
    return browser.js("""const out = [], announce = document.getElementById('announce');
        if (!document.body) return out;  // between two documents
        const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let n = walk.nextNode(); n; n = walk.nextNode()) {
          if (!n.data.trim() || (announce && announce.contains(n))) continue;
          const r = document.createRange();
          r.selectNodeContents(n);
          if ([...r.getClientRects()].some(b => b.width > 0 && b.height > 0
                                               && b.right > 0 && b.left < innerWidth
                                               && b.bottom > 0 && b.top < innerHeight))
            out.push(n.data.trim());
        }
        return out;""")


class PageCase(unittest.TestCase):
    """One browser for the class, the page opened afresh for every test.

    ARGS are further Chromium flags (the other engines translate them), SCALE the device pixels
    per CSS pixel, SIZE the viewport, HEADERS what the server sends with every answer (see
    page_source). WEBGL says whether the page is expected to get a WebGL context: a test that
    needs one fails loudly when the browser gives none."""

    ARGS = ()
    HEADERS = None
    WINDOW = False  # a browser in a real window (browser.Browser's `window`)
    SCALE = 1
    SIZE = B.VIEWPORT
    WEBGL = True
    # Appended to the page's address: a test switch of the page's (a fragment such as
    # "#test-preserve-drawing-buffer"), which neither the server nor a service worker sees.
    PAGE_SUFFIX = ""
    # Console messages a test expects: substrings, or the keys of the engine's own notes
    # (browser.Engine.notes: "csp-refused", "context-lost"); anything else at error level
    # fails it.
    ALLOWED_CONSOLE = ()

    @classmethod
    def setUpClass(cls):
        cls.source = page_source(headers=cls.HEADERS).start()
        try:
            cls.browser = B.Browser(cls.ARGS, cls.SIZE, cls.SCALE, engine=CONFIG.engine,
                                    window=cls.WINDOW)
        except Exception:
            cls.source.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            cls.browser.quit()
        finally:
            cls.source.stop()

    def setUp(self):
        self.b = self.browser
        self.open_page()

    def tearDown(self):
        allowed = [text for key in self.ALLOWED_CONSOLE for text in self.b.engine.note(key)]
        errors = [e for e in self.b.console_errors()
                  if not any(a in e.get("message", "") for a in allowed)]
        self.assertEqual(errors, [], "errors in the page's console")

    def open_page(self):
        """The page opened afresh; with WebGL, waits for its first frame."""
        self.b.open(self.source.url + self.PAGE_SUFFIX, wait_frame=False)
        if self.WEBGL:
            if not self.b.js("const c = document.createElement('canvas');"
                             "return !!c.getContext('webgl');"):
                raise AssertionError(f"{self.b.engine.title} gives no WebGL context "
                                     "(is it given its software GL?)")
            self.b.wait_frames(1)
        else:
            self.b.wait_hook(lambda h: True, "the test hook")

    # ---- what a browser's scheduling can hide ----

    def hold_frames(self):
        """Holds the page's animation frames back: its next request waits in a queue until
        release_frames(), so whatever is drawn meanwhile is drawn outside them. Returns once the
        frame asked for before has run and the next one waits."""
        self.b.js(FRAMES_FOR_TEST + "window.framesForTest.held = true;")
        B.wait_until(lambda: self.b.js("return window.framesForTest.queue.length > 0 "
                                       "&& window.framesForTest.pending.size === 0;"),
                     10, "the page's next animation frame held back")

    def release_frames(self):
        self.b.js("window.framesForTest.release();")

    def run_frames_when_hidden(self):
        """From now on the frame the page asked for runs as the page is hidden, as a browser may
        (Chromium keeps it waiting until the page is shown again)."""
        self.b.js(FRAMES_FOR_TEST + "window.framesForTest.runWhenHidden = true;")
        B.wait_until(lambda: self.b.js("return window.framesForTest.pending.size > 0;"), 10,
                     "the page's animation frames known")

    def freeze_clock(self, frozen=True):
        """Stops (or restarts) the page's clock, performance.now(), which the program's timer
        reads: no tick falls due while it stands, and the frames go on."""
        self.b.js(CLOCK_FOR_TEST + "window.clockForTest.freeze(arguments[0]);", frozen)

    # ---- the menus, by mouse ----

    def bar_item(self, name):
        return self.b.find("menuitem", name)

    def menu_item(self, name):
        """The one visible item of an open drop-down with that name, whatever its item role."""
        def look():
            found = [n for n in self.b.ax_nodes()
                     if B.ax_role(n) in ITEM_ROLES and B.ax_name(n) == name
                     and not self.is_bar_item(n)]
            return found or None
        found = B.wait_until(look, 10, f"menu item {name!r}")
        self.assertEqual(len(found), 1, f"menu items named {name!r}")
        return found[0]

    def is_bar_item(self, node):
        bar = self.b.find("menubar")
        return node.get("parentId") == bar["nodeId"] or node["nodeId"] in bar.get("childIds", [])

    def choose(self, menu, item):
        """Opens `menu` on the bar with a click and clicks its `item`."""
        self.b.click("menuitem", menu)
        node = self.menu_item(item)
        self.b.click_at(*self.b.centre(node))

    def clicks(self, *path):
        """The web_reference commands for a sequence of (menu, item) choices."""
        return [f"{menu}/{item}" for menu, item in path]

    # ---- the picture against the Mesa reference ----

    def client(self):
        """The main form's client area on the page (below the bar), CSS pixels."""
        return self.b.js("const r = document.getElementById('client').getBoundingClientRect();"
                         "return {x: r.x, y: r.y, width: r.width, height: r.height};")

    def assert_placed(self, c):
        """The picture (canvas `c`) across the client's width, as tall as that at most (never
        taller than wide), centred in it."""
        client = self.client()
        self.assertAlmostEqual(c["x"], client["x"], delta=0.5)
        self.assertAlmostEqual(c["width"], client["width"], delta=0.5)
        self.assertAlmostEqual(c["height"], min(client["width"], client["height"]), delta=1,
                               msg=f"canvas {c} in client {client}")
        above = c["y"] - client["y"]
        below = client["y"] + client["height"] - c["y"] - c["height"]
        self.assertAlmostEqual(above, below, delta=1, msg=f"canvas {c} in client {client}")
        return client, above, below

    def canvas_size(self):
        c = self.b.canvas()
        self.assertIsNotNone(c, "no #picture canvas")
        return c["backingWidth"], c["backingHeight"]

    def assert_picture(self, chosen, what):
        """The picture on screen against Mesa's for the menu choices `chosen` ((menu, item)
        pairs in the order made) in the pose the hook reported around the screenshot."""
        shot, before, after = self.b.picture()
        width, height = shot.width, shot.height
        reference = P.Reference(CONFIG.reference, width, height, self.clicks(*chosen))
        candidates, _, _ = reference.render(P.poses_between(before, after))
        match = P.best_match(shot, candidates)
        if not match.ok:
            self.keep(what, shot, dict(candidates)[match.pose])
        self.assertTrue(match.ok, f"{what}: {match}")
        return match

    def keep(self, what, shot, ref):
        if CONFIG.out:
            base = os.path.join(CONFIG.out, f"{type(self).__name__}-{CONFIG.engine}-{CONFIG.page}-"
                                + "".join(c if c.isalnum() else "_" for c in what))
            P.save_ppm(shot, base + "-page.ppm")
            P.save_ppm(ref, base + "-mesa.ppm")

    def expected_text(self, chosen):
        """The picture's accessible name and description after the choices, as the desktop's
        window has them."""
        return P.Reference(CONFIG.reference, 8, 8, self.clicks(*chosen)).text()
