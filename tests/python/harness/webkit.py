"""WebKit (Safari's engine): WebKitGTK's MiniBrowser through WebKitWebDriver (Debian's
webkitgtk-webdriver, in Debian 12 webkit2gtk-driver), in a real window on a private Xvfb with its
own session bus, WebGL on Mesa's llvmpipe. The page's accessibility tree is computed in the page
(axtree.py) and every node a test finds by role and name is checked against WebKit's own computed
role and label for it."""

import contextlib
import os
import shutil
import socket
import subprocess
import tempfile
import unittest
import urllib.request

from selenium import webdriver
from selenium.webdriver.webkitgtk.options import Options

from harness import axtree
from harness.engine import WindowedBrowser, ax_name
from harness.processes import child_setup, stop_process, wait_until
from harness.selenium_browser import SeleniumBrowser

DRIVER = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# MiniBrowser's toolbar would keep its window at least 447 px wide (its address field alone asks
# for 150): negative margins let the window, and so the viewport, be as narrow as a phone's.
GTK_CSS = """entry { margin-right: -180px; min-height: 0; padding: 0; border-width: 0; }
button { margin-right: -40px; min-height: 0; min-width: 0; padding: 0; border-width: 0; }
"""

# What the page writes as errors, recorded in the page from its load on (WebKitWebDriver has no
# log of the console); and the browser's own requestAnimationFrame, kept before a test replaces
# the page's.
RECORDER = """
if (!window.__platonicFrame) {
  Object.defineProperty(window, '__platonicFrame',
                        {value: window.requestAnimationFrame.bind(window), configurable: true});
}
if (!window.__platonicConsole) {
  const log = [];
  Object.defineProperty(window, '__platonicConsole', {value: log, configurable: true});
  window.addEventListener('error', e => log.push('Uncaught ' + e.message));
  window.addEventListener('unhandledrejection',
                          e => log.push('Uncaught (in promise) ' + String(e.reason)));
  const error = console.error;
  console.error = function (...a) { log.push(a.map(String).join(' ')); return error.apply(this, a); };
}
return true;"""


def version():
    """WebKitGTK's version, from its package (MiniBrowser tells it only on a display)."""
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "libwebkit2gtk-4.1-0"],
                         capture_output=True, text=True, check=False)
    return out.stdout.split("-")[0] or "?"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebKit(axtree.ComputedTree, WindowedBrowser, SeleniumBrowser):

    def __init__(self, engine, args, size, scale, cpus=None, window=True):
        if not (os.access(DRIVER, os.X_OK) and os.access(MINIBROWSER, os.X_OK)):
            raise FileNotFoundError("no WebKitWebDriver or MiniBrowser: ./test.sh installs "
                                    "its package (scripts/packages.sh)")
        self.engine = engine
        self.cpus = cpus
        self.size, self.scale = size, scale
        self.density, self.browser_args = 1, []
        for arg in args:
            if arg == "--disable-webgl":
                self.browser_args.append("--enable-webgl=false")
            elif arg.startswith("--force-device-scale-factor="):
                self.density = int(arg.split("=", 1)[1])
            elif arg == "--blink-settings=scriptEnabled=false":
                self.browser_args.append("--enable-javascript=false")
            else:
                raise unittest.SkipTest(f"WebKit has no counterpart of Chromium's {arg}")
        if scale not in (0, 1, self.density):
            raise ValueError(f"WebKit's density is its screen's ({self.density}), not {scale}")
        self.profile = tempfile.mkdtemp(prefix="platonic-webkit-")
        self.session = None
        self.process = None
        self.driver = None
        self.chrome = None  # the window's size less the viewport's, once measured
        self.start_in_window("webkit", cpus)

    def environment(self):
        home = os.path.join(self.profile, "home")
        css = os.path.join(home, "config", "gtk-3.0")
        os.makedirs(css, exist_ok=True)
        with open(os.path.join(css, "gtk.css"), "w") as f:
            f.write(GTK_CSS)
        env = dict(self.session.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"), GDK_BACKEND="x11",
                   GDK_SCALE=str(self.density))
        return env

    def launch(self, extra=()):
        port = free_port()
        cpus = self.cpus
        with open(os.path.join(self.profile, "driver.log"), "ab") as log:
            self.process = subprocess.Popen(
                [DRIVER, f"--port={port}", "--host=local"], env=self.environment(),
                stdout=log, stderr=subprocess.STDOUT, preexec_fn=lambda: child_setup(cpus))
        url = f"http://127.0.0.1:{port}"

        def listening():
            try:
                with urllib.request.urlopen(url + "/status", timeout=2):
                    return True
            except OSError:
                return self.process.poll() is not None
        wait_until(listening, 20, "WebKitWebDriver listening")
        if self.process.poll() is not None:
            raise RuntimeError(f"WebKitWebDriver ended: {self.log()}")
        options = Options()
        options.binary_location = MINIBROWSER
        for arg in ["--automation"] + self.browser_args + list(extra):
            options.add_argument(arg)
        self.driver = webdriver.Remote(command_executor=url, options=options)
        self.set_viewport(self.size)

    def log(self):
        try:
            with open(os.path.join(self.profile, "driver.log"), errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    def stop_browser(self):
        try:
            if self.driver is not None:
                self.driver.quit()
        finally:
            self.driver = None
            stop_process(self.process)
            self.process = None

    def restart(self):
        """MiniBrowser under automation keeps no data past its end (its website data are
        ephemeral), so the next day is a new tab of the same browser, the old one closed: the
        page's memory is gone, the service workers and their caches stay."""
        old = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        new = self.driver.current_window_handle
        self.driver.switch_to.window(old)
        self.driver.close()
        self.driver.switch_to.window(new)

    @contextlib.contextmanager
    def other_tab(self):
        """MiniBrowser opens a tab asked for by its driver behind the page and no driver call
        brings it to the front, so the page is hidden as a minimized window is: another window
        opened, the page's own minimized for the block, then restored."""
        page = self.driver.current_window_handle
        self.driver.switch_to.new_window("window")
        other = self.driver.current_window_handle
        self.driver.switch_to.window(page)
        self.driver.minimize_window()
        self.driver.switch_to.window(other)
        try:
            yield
        finally:
            self.driver.close()
            self.driver.switch_to.window(page)
            self.set_viewport(self.size)  # a window given a size is restored

    @contextlib.contextmanager
    def lone_tab(self, url):
        """A new window (MiniBrowser's new tabs stay behind) with the page as its first entry:
        the window's empty first page replaced by it, which only a page from http(s) may do."""
        if not url.startswith("http"):
            raise unittest.SkipTest("WebKit's driver opens a window on an empty page, which a "
                                    "file:// page cannot replace in its history")
        former = self.driver.current_window_handle
        self.driver.switch_to.new_window("window")
        tab = self.driver.current_window_handle
        self.chrome = None
        self.set_viewport(self.size)
        # Its empty first page replaced, so the page is the only entry of its history.
        self.js("location.replace(arguments[0]);", url)
        wait_until(lambda: self.js("return location.href === arguments[0] && "
                                   "document.readyState === 'complete';", url), 30,
                   "the page in the new window")
        self.js(RECORDER)
        try:
            with self.in_tab(tab, former) as still_open:
                yield still_open
        finally:
            self.chrome = None

    def press_in_window(self, *chords):
        self.session.key(*chords)

    # ---- the viewport ----

    def set_viewport(self, size, scale=None):
        """The viewport's size in CSS pixels, by the window's size; the density is the
        screen's, fixed at the start."""
        if scale not in (None, 0, 1, self.density):
            raise ValueError(f"WebKit's density is its screen's ({self.density}), not {scale}")
        self.size = size
        inner = lambda: tuple(self.js("return [innerWidth, innerHeight];"))  # noqa: E731
        for _ in range(4):
            if self.chrome is None:
                rect = self.driver.get_window_rect()
                now = inner()
                self.chrome = (rect["width"] - now[0], rect["height"] - now[1])
            self.driver.set_window_rect(width=size[0] + self.chrome[0],
                                        height=size[1] + self.chrome[1])
            try:
                wait_until(lambda: inner() == tuple(size), 5, f"a viewport of {size}")
                return
            except AssertionError:
                self.chrome = None  # measured again against the window as it is now
        raise AssertionError(f"WebKit's viewport is {inner()}, not {size}")

    # ---- scripts and the console ----

    def open(self, url, wait_frame=True):
        self.driver.get(url)
        self.js(RECORDER)
        if wait_frame:
            self.wait_frames(1)

    def reload(self, wait_frame=True):
        self.driver.refresh()
        self.js(RECORDER)
        if wait_frame:
            self.wait_frames(1)

    def console_errors(self):
        try:
            found = self.js("const l = window.__platonicConsole; return l ? l.splice(0) : [];")
        except self.script_errors:
            found = []
        return [{"level": "SEVERE", "message": m} for m in found]

    @contextlib.contextmanager
    def offline(self):
        """The browser restarted behind a proxy that is not there (WebKitWebDriver has no
        network switch), the page opened again in it; back on the network afterwards."""
        url = self.driver.current_url
        self.stop_browser()
        self.launch(["--proxy=http://127.0.0.1:9", "--ignore-host="])
        self.open(url, wait_frame=False)
        try:
            yield
        finally:
            self.stop_browser()
            self.launch()
            self.open(url, wait_frame=False)

    def screenshot_png(self):
        # WebKit's snapshot is of the last frame it composited, which may be a frame behind
        # the page's: two of the browser's rendering updates first (its own animation frames,
        # whatever a test made of the page's requestAnimationFrame).
        self.js_async("const done = arguments[arguments.length - 1];"
                      "const frame = window.__platonicFrame || requestAnimationFrame;"
                      "frame(() => frame(() => done(true)));")
        return self.driver.get_screenshot_as_png()

    # ---- the accessibility tree (computed in the page: axtree.ComputedTree) ----

    def find(self, role, name=None, timeout=10):
        node = super().find(role, name, timeout)
        if role != "StaticText":
            element = self.js(f"return window['{axtree.KEEP}'][arguments[0]];",
                              node["backendDOMNodeId"])
            if hasattr(element, "aria_role"):
                got = (axtree.CHROMIUM_ROLE.get(element.aria_role, element.aria_role),
                       element.accessible_name)
                want = (role, ax_name(node))
                if got != want:
                    raise AssertionError(f"WebKit's own accessibility gives {got} for the node "
                                         f"the page's attributes make {want}")
        return node


BROWSER = WebKit
