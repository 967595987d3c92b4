"""What a browser test asks of a browser, whatever its engine: the base class of the engine
drivers (chromium, webkit, firefox). Each engine gives the primitives (start and stop, scripts,
screenshots, real input, the viewport, the accessibility tree); the reading of the test hook,
the waits, the picture cut to the canvas and the finding of nodes by role and name are built on
them here, once, so every engine answers the tests' questions the same way.
"""

import contextlib
import shutil

from harness import pictures
from harness.processes import wait_until

HOOK_FIELDS = ("angleX", "angleY", "ticks", "frames", "solid", "colour", "material",
               "contextLost", "ended")


class PageBrowser:
    """One browser with a fresh profile, its viewport `size` in CSS pixels at `scale` device
    pixels per CSS pixel (0: the screen's own); `args` are the Chromium flags of the test (the
    other engines translate those they have a counterpart of and skip the test on the others:
    unittest.SkipTest); `cpus`, when given, the CPUs it runs on. `engine` is the row of
    browser.ENGINES it runs."""

    engine = None
    script_errors = ()  # the exceptions a script that failed in the page raises

    # ---- what each engine gives ----

    def launch(self):
        raise NotImplementedError

    def restart(self):
        """The browser ended and started again on the same profile, as on the next day: its
        memory caches are gone, what the profile keeps (service workers, their caches) stays."""
        raise NotImplementedError

    def quit(self):
        raise NotImplementedError

    def set_viewport(self, size, scale=None):
        """The viewport's size in CSS pixels (and the density, when given)."""
        raise NotImplementedError

    def js(self, script, *args):
        """Runs a function body (`return ...`, `arguments[i]`) in the page; its JSON result."""
        raise NotImplementedError

    def js_async(self, script, *args, timeout=60):
        """As js, for a body that calls its last argument with the result when done."""
        raise NotImplementedError

    def open(self, url, wait_frame=True):
        """Navigates to the page; with `wait_frame`, waits for its first presented frame."""
        raise NotImplementedError

    def reload(self, wait_frame=True):
        raise NotImplementedError

    def title(self):
        return self.js("return document.title;")

    def console_errors(self):
        """What the page wrote to the console as errors (uncaught exceptions among them) since
        the last call, as [{"level": "SEVERE", "message": ...}]."""
        raise NotImplementedError

    def screenshot_png(self):
        """The viewport as the user sees it, a PNG in device pixels."""
        raise NotImplementedError

    def ax_nodes(self):
        """Every node of the page's accessibility tree that is not ignored, in the shape of
        Chromium's (CDP Accessibility.getFullAXTree)."""
        raise NotImplementedError

    def focused(self):
        """The accessibility node of the element that has the focus (document.activeElement),
        or None when the focus is not on an element of the page."""
        raise NotImplementedError

    def box(self, node):
        """(left, top, width, height) of a node's border box, CSS pixels."""
        raise NotImplementedError

    def click_at(self, x, y):
        raise NotImplementedError

    def move_to(self, x, y):
        raise NotImplementedError

    def press(self, *keys):
        """Real key events, each key pressed and released, to whatever has the focus."""
        raise NotImplementedError

    def chord(self, *keys):
        """The keys pressed down in order and let go in the reverse order (Alt+X)."""
        raise NotImplementedError

    def drag(self, start, end, steps=8):
        """The main button pressed at `start`, the pointer moved to `end` in `steps` moves and
        let go there (CSS pixels of the viewport)."""
        raise NotImplementedError

    def tap(self, x, y):
        """A finger's tap (a touch pointer) at a point of the viewport, CSS pixels."""
        raise NotImplementedError

    def emulate_touch(self, on):
        """A touch screen as the main pointer (pointer: coarse), or the mouse again, for the page
        opened next (Chromium's open page sees it at once; Firefox starts again for it). Only
        where the engine's row says `touch` (browser.ENGINES)."""
        raise NotImplementedError(f"{self.engine.name} cannot make a finger its main pointer")

    @contextlib.contextmanager
    def other_tab(self):
        """Another tab opened in front of the page for the time of the block, then closed and
        the page's tab brought back: the page hidden as a user hides it."""
        raise NotImplementedError
        yield

    @contextlib.contextmanager
    def lone_tab(self, url):
        """A new tab with `url` as the only entry of its history and no opener, as a double-click
        on the file opens it (the one kind of tab a page may close itself), in front for the
        time of the block; then closed, if still open, and the former tab brought back. Yields
        a function that tells whether the tab is still open."""
        raise NotImplementedError
        yield

    def press_in_window(self, *chords):
        """Keys through the window system into the browser's real window (xdotool chords such as
        "alt+Left"), as a keyboard gives them: the browser's own shortcuts see them, which keys
        a driver sends inside the page do not reach. Needs a browser started with window=True."""
        raise NotImplementedError(f"{self.engine.name} takes no keys through a window here")

    @contextlib.contextmanager
    def offline(self):
        """The browser without a network for the time of the block (file:// still reads)."""
        raise NotImplementedError
        yield

    def cdp(self, method, params=None):
        raise NotImplementedError(f"{self.engine.name} has no Chrome DevTools Protocol "
                                  f"({method}); use the harness's engine-neutral calls")

    # ---- the read-only test hook ----

    def hook(self):
        """window.platonicTest read whole, in one script, as a dict; None without it."""
        fields = ", ".join(f"{f}: t.{f}" for f in HOOK_FIELDS)
        return self.js(f"const t = window.platonicTest; return t ? {{{fields}}} : null;")

    def reading(self):
        """(ticks, angleX, angleY) from the hook."""
        h = self.hook()
        return h["ticks"], h["angleX"], h["angleY"]

    def wait_hook(self, predicate, what, timeout=30):
        return wait_until(lambda: (lambda h: h if h and predicate(h) else None)(self.hook()),
                          timeout, what)

    def wait_frames(self, count, since=0, timeout=30):
        """Waits until the page has presented `count` frames more than `since`."""
        return self.wait_hook(lambda h: h["frames"] >= since + count,
                              f"{count} frame(s) after {since}", timeout)

    def wait_page_time(self, ms):
        """Lets the page run: resolves after requestAnimationFrame callbacks spanning `ms` of the
        page's clock (and at least three of them). A wait, not a measure."""
        self.js_async("""
            const ms = arguments[0], done = arguments[arguments.length - 1];
            const start = performance.now(); let n = 0;
            const step = () => {
              n += 1;
              if (n >= 3 && performance.now() - start >= ms) done(true);
              else requestAnimationFrame(step);
            };
            requestAnimationFrame(step);""", ms)

    # ---- pictures ----

    def screenshot(self):
        """The viewport as the user sees it, in device pixels, as an Image."""
        return pictures.decode_png(self.screenshot_png())

    def canvas(self):
        """The picture's canvas: its box in CSS pixels and its backing store's size."""
        return self.js("""const c = document.getElementById('picture');
            if (!c) return null; const r = c.getBoundingClientRect();
            return {x: r.x, y: r.y, width: r.width, height: r.height,
                    backingWidth: c.width, backingHeight: c.height,
                    visible: r.width > 0 && r.height > 0
                             && getComputedStyle(c).visibility !== 'hidden'
                             && getComputedStyle(c).display !== 'none',
                    dpr: devicePixelRatio};""")

    def picture(self):
        """A screenshot cut to the canvas, in device pixels (the backing store's size), with the
        hook read just before and just after it."""
        c = self.canvas()
        before = self.reading()
        shot = self.screenshot()
        after = self.reading()
        x, y = round(c["x"] * c["dpr"]), round(c["y"] * c["dpr"])
        return shot.crop(x, y, c["backingWidth"], c["backingHeight"]), before, after

    # ---- the accessibility tree ----

    def find(self, role, name=None, timeout=10):
        """The one accessibility node of `role` (and accessible `name`), waited for."""
        def look():
            found = [n for n in self.ax_nodes() if ax_role(n) == role
                     and (name is None or ax_name(n) == name)]
            return found if found else None
        found = wait_until(look, timeout, f"{role} {name!r} in the accessibility tree")
        if len(found) != 1:
            raise AssertionError(f"{len(found)} nodes {role} {name!r}")
        return found[0]

    def find_all(self, role):
        return [n for n in self.ax_nodes() if ax_role(n) == role]

    def centre(self, node):
        """The centre of a node's box on screen, CSS pixels."""
        left, top, width, height = self.box(node)
        return left + width / 2, top + height / 2

    # ---- input, as a user gives it ----

    def click(self, role, name):
        """Clicks the middle of the node of that role and name."""
        self.click_at(*self.centre(self.find(role, name)))

    def element_text(self, element_id):
        """The visible text of an element (innerText), or None when there is none."""
        try:
            return self.js("const e = document.getElementById(arguments[0]);"
                           "return e ? e.innerText : null;", element_id)
        except self.script_errors:  # a page between documents answers nothing
            return None


def ax_role(node):
    return (node or {}).get("role", {}).get("value")


def ax_name(node):
    return (node or {}).get("name", {}).get("value")


def ax_description(node):
    return node.get("description", {}).get("value")


def ax_prop(node, prop):
    """The value of a property of an accessibility node (expanded, focused, checked, ...)."""
    for p in node.get("properties", []):
        if p["name"] == prop:
            return p["value"].get("value")
    return None


class WindowedBrowser(PageBrowser):
    """A browser in a real window of its own private X server (WebKit's and Firefox's), with its
    process (self.process), its profile's folder (self.profile) and its own stop_browser()."""

    session = None

    def start_in_window(self, name, cpus):
        """A private X server of the screen's size with a window manager, then launch(); what
        failed on the way is stopped again (quit())."""
        from harness.browser import SCREEN
        from harness.xsession import XSession
        try:
            self.session = XSession(wm=True, screen=SCREEN, prefix=f"platonic-{name}-x-",
                                    cpus=cpus).start()
            self.launch()
        except Exception:
            self.quit()
            raise

    def stop_browser(self):
        raise NotImplementedError

    def quit(self):
        """The browser, then its X server and its profile."""
        try:
            self.stop_browser()
        finally:
            if self.session is not None:
                self.session.stop()
                self.session = None
            shutil.rmtree(self.profile, ignore_errors=True)

    def pid(self):
        return self.process.pid
