"""Headless Chromium driven through chromedriver as a user drives a browser, and the places the
page is opened from: platonic.html from file://, and the web folder served over loopback.

Chromium runs with its bundled SwiftShader (WebGL without a GPU), a fresh profile and no network
of its own; the page is found and used through the accessibility tree (roles and names, as a
screen reader sees it), clicked at its on-screen positions and typed at with real key events.
"""

import glob
import http.server
import os
import shutil
import tempfile
import threading
import zipfile

from selenium import webdriver
from selenium.common.exceptions import JavascriptException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

from harness.processes import child_setup, stop_process, wait_until

from harness import pictures

# The browser itself, not Debian's launcher script, which adds flags and keys of its own.
CHROMIUM = next((p for p in ("/usr/lib/chromium/chromium", shutil.which("chromium") or "")
                 if p and os.access(p, os.X_OK)), None)
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

# The page's own flags: WebGL on the CPU, nothing fetched or synced by the browser itself.
FLAGS = [
    "--headless=new",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-extensions",
    "--disable-dev-shm-usage",
]

# The viewport the tests use (CSS pixels): room for the menu bar and a picture near the
# desktop's client size.
VIEWPORT = (320, 280)

# The screen the viewport is on, CSS pixels.
SCREEN = (1280, 1024)

HOOK_FIELDS = ("angleX", "angleY", "ticks", "frames", "solid", "colour", "material",
               "contextLost", "ended")

KEYS = Keys


def chromium_version():
    import subprocess
    out = subprocess.run([CHROMIUM, "--version"], capture_output=True, text=True, check=False)
    return out.stdout.strip().split(" ")[1] if out.stdout else "?"


class Server:
    """A static web server over 127.0.0.1 on a free port, in a thread of this process, for a
    folder; counts what it sends. `gzip` compresses what a client accepts compressed, as a
    school's web server would. Its answers may not be stored by the browser's HTTP cache
    (Cache-Control: no-store), so what works offline works through the service worker."""

    def __init__(self, root, gzip=False):
        self.root = root
        self.gzip = gzip
        self.sent = []  # (path, bytes of the body as sent)
        self.httpd = None
        self.thread = None

    def start(self, port=0):
        """Starts serving, on `port` when given (again on the port of an earlier start)."""
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript",
                              ".webmanifest": "application/manifest+json"}

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=server.root, **kwargs)

            def log_message(self, *args):
                pass

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def send_head(self):
                if not server.gzip or "gzip" not in self.headers.get("Accept-Encoding", ""):
                    f = super().send_head()
                    if f is not None and hasattr(f, "fileno"):
                        server.sent.append((self.path, os.fstat(f.fileno()).st_size))
                    return f
                return self.send_gzipped()

            def send_gzipped(self):
                import gzip
                import io
                path = self.translate_path(self.path)
                if os.path.isdir(path):
                    path = os.path.join(path, "index.html")
                try:
                    with open(path, "rb") as f:
                        body = gzip.compress(f.read(), 9, mtime=0)
                except OSError:
                    self.send_error(404)
                    return None
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", "gzip")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                server.sent.append((self.path, len(body)))
                return io.BytesIO(body)

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        return self

    @property
    def url(self):
        return f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def stop(self):
        if self.httpd is not None:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join()
            self.httpd = None


class FilePage:
    """build/web/platonic.html opened from file://, as a teacher double-clicks it."""

    kind = "file"

    def __init__(self, web_dir):
        self.path = os.path.join(os.path.abspath(web_dir), "platonic.html")
        if not os.path.isfile(self.path):
            raise FileNotFoundError(f"{self.path} is missing: run scripts/web.sh first")
        self.url = "file://" + self.path

    def start(self):
        return self

    def stop(self):
        pass


class ServedPage:
    """The web folder (build/web/platonic-VERSION-web.zip, unpacked) on a loopback server, as a
    school's web admin puts it up."""

    kind = "served"

    def __init__(self, web_dir, gzip=False):
        zips = sorted(glob.glob(os.path.join(os.path.abspath(web_dir), "platonic-*-web.zip")))
        if len(zips) != 1:
            raise FileNotFoundError(f"expected one platonic-*-web.zip in {web_dir}, found {zips}: "
                                    "run scripts/web.sh first")
        self.zip = zips[0]
        self.gzip = gzip
        self.folder = None
        self.server = None
        self.url = None

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="platonic-site-")
        with zipfile.ZipFile(self.zip) as z:
            z.extractall(self.folder)
        # The zip may hold the files at its top or in one folder.
        entries = os.listdir(self.folder)
        root = self.folder
        if len(entries) == 1 and os.path.isdir(os.path.join(self.folder, entries[0])):
            root = os.path.join(self.folder, entries[0])
        if not os.path.isfile(os.path.join(root, "index.html")):
            raise FileNotFoundError(f"no index.html in {self.zip}")
        self.server = Server(root, self.gzip).start()
        self.url = self.server.url
        return self

    def stop(self):
        if self.server is not None:
            self.server.stop()
            self.server = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None


class Browser:
    """One headless Chromium with a fresh profile, its viewport `size` in CSS pixels at
    `scale` device pixels per CSS pixel (0: the screen's own); `args` are further command-line
    flags; `cpus`, when given, the CPUs it runs on."""

    def __init__(self, args=(), size=VIEWPORT, scale=1, cpus=None):
        if CHROMIUM is None:
            raise FileNotFoundError("no chromium: ./test.sh installs it")
        self.profile = tempfile.mkdtemp(prefix="platonic-chromium-")
        self.args, self.cpus = list(args), cpus
        self.size, self.scale = size, scale
        self.console = []
        try:
            self.launch()
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise

    def launch(self):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = FLAGS + [f"--user-data-dir={self.profile}"] + self.args
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        for flag in flags:
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cpus = self.cpus
        self.service = Service(CHROMEDRIVER, log_path=os.path.join(self.profile, "driver.log"),
                               popen_kw={"preexec_fn": lambda: child_setup(cpus)})
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
        except Exception:
            stop_process(self.service.process)
            raise
        self.set_viewport(self.size, self.scale)

    def restart(self):
        """The browser ended and started again on the same profile, as on the next day: its
        memory caches are gone, what the profile keeps (service workers, their caches) stays."""
        try:
            self.driver.quit()
        finally:
            stop_process(self.service.process)
        self.launch()

    def set_viewport(self, size, scale=None):
        """The viewport's size in CSS pixels (and the density, when given) on a screen of
        SCREEN's size, whatever the viewport."""
        self.size = size
        if scale is not None:
            self.scale = scale
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": size[0], "height": size[1], "deviceScaleFactor": self.scale,
                  "mobile": False, "screenWidth": SCREEN[0], "screenHeight": SCREEN[1]})

    def quit(self):
        try:
            self.driver.quit()
        finally:
            stop_process(self.service.process)
            shutil.rmtree(self.profile, ignore_errors=True)

    # ---- the browser's own channels ----

    def cdp(self, method, params=None):
        return self.driver.execute_cdp_cmd(method, params or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url, wait_frame=True):
        """Navigates to the page; with `wait_frame`, waits for its first presented frame."""
        self.driver.get(url)
        if wait_frame:
            self.wait_frames(1)

    def reload(self, wait_frame=True):
        self.driver.refresh()
        if wait_frame:
            self.wait_frames(1)

    def console_errors(self):
        """What the page wrote to the console as errors (uncaught exceptions among them) since
        the last call."""
        self.console += self.driver.get_log("browser")
        errors = [e for e in self.console if e.get("level") == "SEVERE"]
        self.console = []
        return errors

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
        self.driver.set_script_timeout(60)
        self.driver.execute_async_script("""
            const ms = arguments[0], done = arguments[arguments.length - 1];
            const start = performance.now(); let n = 0;
            const step = () => {
              n += 1;
              if (n >= 3 && performance.now() - start >= ms) done();
              else requestAnimationFrame(step);
            };
            requestAnimationFrame(step);""", ms)

    # ---- pictures ----

    def screenshot(self):
        """The viewport as the user sees it, in device pixels."""
        shot = self.cdp("Page.captureScreenshot", {"format": "png"})
        import base64
        return pictures.decode_png(base64.b64decode(shot["data"]))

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

    def ax_nodes(self):
        """Every node of the page's accessibility tree that is not ignored."""
        return [n for n in self.cdp("Accessibility.getFullAXTree")["nodes"]
                if not n.get("ignored")]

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

    def focused(self):
        """The accessibility node of the element that has the focus (document.activeElement),
        or None when the focus is not on an element of the page."""
        found = self.cdp("Runtime.evaluate", {"expression": "document.activeElement"})
        object_id = found.get("result", {}).get("objectId")
        if object_id is None:
            return None
        backend = self.cdp("DOM.describeNode", {"objectId": object_id})["node"]["backendNodeId"]
        nodes = self.cdp("Accessibility.getPartialAXTree",
                         {"backendNodeId": backend, "fetchRelatives": False})["nodes"]
        return nodes[0] if nodes else None

    def centre(self, node):
        """The centre of a node's box on screen, CSS pixels."""
        quad = self.cdp("DOM.getBoxModel",
                        {"backendNodeId": node["backendDOMNodeId"]})["model"]["border"]
        xs, ys = quad[0::2], quad[1::2]
        return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2

    def box(self, node):
        """(left, top, width, height) of a node's border box, CSS pixels."""
        quad = self.cdp("DOM.getBoxModel",
                        {"backendNodeId": node["backendDOMNodeId"]})["model"]["border"]
        xs, ys = quad[0::2], quad[1::2]
        return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys)

    # ---- input, as a user gives it ----

    def click_at(self, x, y):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y))
        actions.pointer_action.click()
        actions.perform()

    def move_to(self, x, y):
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(int(x), int(y))
        actions.perform()

    def click(self, role, name):
        """Clicks the middle of the node of that role and name."""
        self.click_at(*self.centre(self.find(role, name)))

    def press(self, *keys):
        """Real key events, each key pressed and released, to whatever has the focus."""
        chain = ActionChains(self.driver)
        for key in keys:
            chain.send_keys(key)
        chain.perform()

    def element_text(self, element_id):
        """The visible text of an element (innerText), or None when there is none."""
        try:
            return self.js("const e = document.getElementById(arguments[0]);"
                           "return e ? e.innerText : null;", element_id)
        except JavascriptException:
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
